#pragma once
// One HTTP exchange and its result. Requests are made through the HTTP
// client (net/http_client.h); the result fields are written on the game
// thread while the client is polled (frame loop step 1) and are read once
// done() is true. A routine waits for a request with
//     auto request = kiln::HttpGet(url, this);
//     co_await request;
// and resumes in step 4 of the frame in which the answer arrived.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "routine/routine.h"

namespace kiln {

class HttpClient;
class HttpRequest;

enum class HttpMethod { Get, Post };
using HttpRequestRef = std::shared_ptr<HttpRequest>;

class HttpRequest : public Completion {
public:
    HttpRequest(HttpMethod method, std::string url) : method_(method), url_(std::move(url)) {}
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    HttpMethod method() const { return method_; }
    const std::string& url() const { return url_; }

    // Finished with an answer of status below 400.
    bool succeeded() const { return done() && !networkError_ && !httpError_; }
    // No usable answer: bad address, refused or failed connection, time-out,
    // size limit, or cancelled.
    bool isNetworkError() const { return networkError_; }
    // The server answered with a status of 400 or more; text() holds its body.
    bool isHttpError() const { return httpError_; }
    bool cancelled() const { return cancelled_; }
    // The final answer's status; 0 when there was none.
    long status() const { return status_; }
    // Why the request failed, for the log; empty on success. It never holds
    // the address's query or the form body.
    const std::string& error() const { return error_; }

    // The answer body as received (text is UTF-8 as the server sent it).
    const std::string& text() const { return body_; }
    std::span<const std::uint8_t> bytes() const {
        return {reinterpret_cast<const std::uint8_t*>(body_.data()), body_.size()};
    }

    // Stops the transfer; the request completes at once as a cancelled
    // network error and no answer is stored afterwards.
    void Cancel();

private:
    friend class HttpClient;
    friend HttpRequestRef FailedHttpRequest(HttpMethod, std::string, std::string);
    void Fail(std::string error);

    HttpMethod method_;
    std::string url_;
    std::string body_;
    std::string error_;
    long status_ = 0;
    bool networkError_ = false;
    bool httpError_ = false;
    bool cancelled_ = false;
    bool sizeExceeded_ = false;
};

// A request that has already failed with the given error text.
HttpRequestRef FailedHttpRequest(HttpMethod method, std::string url, std::string error);

// co_await on a request suspends until it is done (at once when it already is).
inline WaitFor operator co_await(const HttpRequestRef& request) { return WaitFor(request); }

}  // namespace kiln
