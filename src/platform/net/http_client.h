#pragma once
// The HTTP client: requests run side by side on libcurl's multi interface,
// which the client drives from the frame loop (step 1, with the input), so
// the game thread never blocks on the network and every result is written
// on it. A poll asks the system once which of the transfers' sockets are
// ready and moves only those on, until its time budget is spent; sockets
// left over are served first in the next frame. New transfers start a few
// per frame, so that a burst of requests does not put all its connects into
// one frame. libcurl is opened by the first request, on a thread of its own:
// until it is open, requests wait their turn like any other. Add the client
// to the world as a frame service:
//     kiln::HttpClient http;
//     world.AddService(http);
// Only http and https addresses are fetched.
//
// A request may name an owner component: once the owner is destroyed, the
// request is cancelled at the next poll, so nothing of a dead owner is ever
// completed.
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core/frame_service.h"
#include "net/http_form.h"
#include "net/http_request.h"
#include "net/http_settings.h"

namespace kiln {

class Component;

class HttpClient : public FrameService {
public:
    explicit HttpClient(HttpSettings defaults = {});
    ~HttpClient() override;  // cancels every request still running
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The most recently constructed client still alive, or null.
    static HttpClient* Current();

    // Limits for requests that bring none; changes apply to later requests.
    HttpSettings& settings() { return defaults_; }

    HttpRequestRef Get(std::string url, Component* owner = nullptr);
    HttpRequestRef Get(std::string url, Component* owner, const HttpSettings& limits);
    // A URL-encoded form POST.
    HttpRequestRef PostForm(std::string url, const HttpForm& form, Component* owner = nullptr);
    HttpRequestRef PostForm(std::string url, const HttpForm& form, Component* owner, const HttpSettings& limits);

    // Moves every transfer on without waiting, then completes the finished
    // ones. The frame loop calls it once per frame.
    void Poll();
    void PollInput(World&) override { Poll(); }

    // Requests started and not yet completed.
    std::size_t inFlight() const { return transfers_.size(); }

    // Transfers handed to the network per poll at most; later ones wait
    // their turn (their time-outs start when they are handed on).
    static constexpr std::size_t kStartsPerPoll = 2;
    // Wall time after which a poll serves no further socket (one socket's
    // work, a read of what has arrived, may still end past it).
    static constexpr std::chrono::microseconds kPollBudget{600};

private:
    struct Transfer;
    struct Sockets;
    static int OnSocket(void* easy, int socket, int what, void* client, void* socketData);
    static int OnTimer(void* multi, long timeoutMs, void* client);
    HttpRequestRef Start(HttpMethod method, std::string url, std::string body, Component* owner,
                         const HttpSettings& limits);
    bool OpenMulti();
    bool OpenEasy(Transfer& t);
    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* transfer);
    void Finish(Transfer& t, int curlCode);
    void Detach(Transfer& t);

    void* multi_ = nullptr;
    std::unique_ptr<Sockets> sockets_;
    HttpSettings defaults_;
    std::vector<std::unique_ptr<Transfer>> transfers_;
    HttpClient* previousCurrent_ = nullptr;
};

// Through the current client. Without one the request fails at once with a
// network error, so a caller always gets an answer.
HttpRequestRef HttpGet(std::string url, Component* owner = nullptr);
HttpRequestRef HttpPostForm(std::string url, const HttpForm& form, Component* owner = nullptr);
HttpRequestRef HttpGet(std::string url, Component* owner, const HttpSettings& limits);
HttpRequestRef HttpPostForm(std::string url, const HttpForm& form, Component* owner, const HttpSettings& limits);

// Whether the address starts with http:// or https:// (any letter case).
bool IsHttpAddress(const std::string& url);

}  // namespace kiln
