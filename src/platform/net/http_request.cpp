/*
 * Ends requests without an answer: failing and cancelling both finish through Complete(), after
 * the result fields are set.
 */
#include "net/http_request.h"

namespace kiln {

void HttpRequest::Fail(std::string error) {
    networkError_ = true;
    error_ = std::move(error);
    Complete();
}

void HttpRequest::Cancel() {
    // A finished request keeps its result, so a late cancel changes nothing.
    if (done()) return;
    cancelled_ = true;
    body_.clear();
    status_ = 0;
    Fail("Request cancelled");
}

HttpRequestRef FailedHttpRequest(HttpMethod method, std::string url, std::string error) {
    auto request = std::make_shared<HttpRequest>(method, std::move(url));
    request->Fail(std::move(error));
    return request;
}

}  // namespace kiln
