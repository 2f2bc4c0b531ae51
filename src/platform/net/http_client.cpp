/*
 * Requests go from a queue to libcurl and back, moved on by Poll. Start puts a Transfer in
 * transfers_ and sets off the opening of the library; a later Poll gives it an easy handle, runs
 * libcurl's timer, serves ready sockets and hands the result to the HttpRequest. libcurl reports
 * back through callbacks: OnSocket and OnTimer note in sockets_ what it wants watched, and OnBody
 * collects the answer. A transfer ends in a fixed order: the request is completed, then Detach
 * frees the handle, and last the Transfer is erased.
 */
#include "net/http_client.h"

#include <curl/curl.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <mutex>
#include <thread>

#include "core/component.h"
#include "device/background_priority.h"
#include "device/shared_library.h"

namespace kiln {

// Goes from queued to started to finished, though a failure or a cancel can skip the middle stage.
// libcurl holds pointers to this object, its body and its errorText, so it lives behind a
// unique_ptr: transfers_ can grow without moving it.
struct HttpClient::Transfer {
    CURL* easy = nullptr;     // made when the transfer is handed on
    bool started = false;     // handed to the multi handle
    bool finished = false;    // done and let go of; removed at the end of the poll
    HttpRequestRef request;
    Weak<Component> owner;
    // Tells a request made without an owner from one whose owner is gone; an empty weak reference
    // alone could mean either.
    bool hasOwner = false;
    HttpSettings limits;
    std::string body;  // kept for libcurl until the transfer ends
    char errorText[CURL_ERROR_SIZE] = {};
};

// The sockets libcurl asked us to watch, and when it wants its timer run.
// The vectors keep their capacity, so a poll does not reach the heap.
struct HttpClient::Sockets {
    std::vector<pollfd> watched;
    std::vector<pollfd> ready;
    std::size_t nextReady = 0;  // where the next frame starts serving ready sockets
    bool timerSet = false;
    std::chrono::steady_clock::time_point timerDue;
};

namespace {

// Read and written without a lock, so clients must be made, looked up and destroyed on one thread.
HttpClient* g_current = nullptr;

// libcurl (and the TLS, DNS and Kerberos libraries behind it) is opened by
// the first request, not at program start: loading it costs every start
// about 13 ms, and a race never asks for anything.
struct CurlLibrary {
    SharedLibrary library{"libcurl.so.4"};
    // decltype names the type without using the function, so these members do not make the program
    // link against libcurl.
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_setopt) multi_setopt = nullptr;
    decltype(&::curl_multi_socket_action) multi_socket_action = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    bool ok = false;

    CurlLibrary() {
        // The chain stops at the first name that cannot be bound, so global_init runs only when
        // every pointer is set. If ok stays false, OpenMulti refuses and Poll fails the waiting
        // requests.
        ok = library.Bind(global_init, "curl_global_init") && library.Bind(multi_init, "curl_multi_init") &&
             library.Bind(multi_cleanup, "curl_multi_cleanup") &&
             library.Bind(multi_add_handle, "curl_multi_add_handle") &&
             library.Bind(multi_remove_handle, "curl_multi_remove_handle") &&
             library.Bind(multi_setopt, "curl_multi_setopt") &&
             library.Bind(multi_socket_action, "curl_multi_socket_action") &&
             library.Bind(multi_info_read, "curl_multi_info_read") && library.Bind(easy_init, "curl_easy_init") &&
             library.Bind(easy_cleanup, "curl_easy_cleanup") && library.Bind(easy_setopt, "curl_easy_setopt") &&
             library.Bind(easy_getinfo, "curl_easy_getinfo") && library.Bind(easy_strerror, "curl_easy_strerror") &&
             global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    }
};

const CurlLibrary& Curl() {
    // The first call opens the library, and another thread calling meanwhile blocks until that is
    // done. Poll therefore asks the opener's ready() before it lets OpenMulti come here.
    static const CurlLibrary curl;
    return curl;
}

// Opening and relocating those libraries takes 10-15 ms, most of it in the
// dynamic loader: long enough to drop frames, or to double a headless race
// that talks to a server. So the first request opens them on a thread of
// its own, and requests wait in their client's queue until it is done.
class CurlOpener {
public:
    static CurlOpener& Shared() {
        static CurlOpener opener;
        return opener;
    }
    ~CurlOpener() { Finish(); }
    void Begin() {
        // Runs once per program: later requests and later clients share the same opening, and a
        // failed one is not tried again.
        std::call_once(begun_, [this] {
            thread_ = std::thread([this] {
                LowerThisThreadsPriority();
                (void)Curl();
                // Set after Curl() returns, even when loading failed; ok tells which. The release
                // pairs with the acquire in ready(), so the game thread sees the filled-in
                // pointers.
                ready_.store(true, std::memory_order_release);
            });
        });
    }
    // Curl() may be used from the game thread once this is true.
    bool ready() const { return ready_.load(std::memory_order_acquire); }
    // Waits for an opening under way. It must end before the program's exit
    // handlers run: those that the TLS library registers while it starts
    // would otherwise tear it down under the opening thread.
    void Finish() {
        // A thread can be joined only once, so callers take turns; a call that finds no thread, or
        // one already joined, returns without waiting.
        const std::lock_guard lock(joining_);
        if (thread_.joinable()) thread_.join();
    }

private:
    std::once_flag begun_;
    std::mutex joining_;
    std::atomic<bool> ready_{false};
    std::thread thread_;
};

// Only s is lowered, so the prefix must be given in lower case. The cast matters because tolower
// is undefined for negative values, which a plain char above 127 can be.
bool StartsWithNoCase(const std::string& s, const char* prefix) {
    std::size_t i = 0;
    for (; prefix[i] != '\0'; ++i) {
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool IsHttpAddress(const std::string& url) {
    return (StartsWithNoCase(url, "http://") && url.size() > 7) || (StartsWithNoCase(url, "https://") && url.size() > 8);
}

HttpClient::HttpClient(HttpSettings defaults)
    : sockets_(std::make_unique<Sockets>()), defaults_(defaults), previousCurrent_(g_current) {
    g_current = this;
}

// libcurl calls this from inside the client's own calls to it. Each socket has one entry, changed
// in place: CURL_POLL_INOUT after CURL_POLL_IN turns POLLIN into POLLIN | POLLOUT.
int HttpClient::OnSocket(void*, int socket, int what, void* client, void*) {
    auto& watched = static_cast<HttpClient*>(client)->sockets_->watched;
    auto it = std::find_if(watched.begin(), watched.end(), [socket](const pollfd& p) { return p.fd == socket; });
    if (what == CURL_POLL_REMOVE) {
        if (it != watched.end()) watched.erase(it);
        return 0;
    }
    short events = 0;
    if (what == CURL_POLL_IN || what == CURL_POLL_INOUT) events |= POLLIN;
    if (what == CURL_POLL_OUT || what == CURL_POLL_INOUT) events |= POLLOUT;
    if (it == watched.end()) {
        watched.push_back({socket, events, 0});
    } else {
        it->events = events;
    }
    return 0;
}

int HttpClient::OnTimer(void*, long timeoutMs, void* client) {
    Sockets& s = *static_cast<HttpClient*>(client)->sockets_;
    // A negative time-out takes the timer away, and a new one replaces the old due time. Zero
    // means due at once, but the work is left to Poll, because libcurl must not be entered again
    // from its own callback.
    s.timerSet = timeoutMs >= 0;
    if (s.timerSet) s.timerDue = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    return 0;
}

HttpClient::~HttpClient() {
    for (auto& t : transfers_) {
        t->request->Cancel();
        Detach(*t);
    }
    transfers_.clear();
    // The multi handle goes after the easy handles have left it. sockets_ is still alive here, so
    // callbacks made during the clean-up find it. Without a multi handle Curl() is not touched, so
    // an unused client does not load the library.
    if (multi_) Curl().multi_cleanup(static_cast<CURLM*>(multi_));
    CurlOpener::Shared().Finish();
    if (g_current == this) g_current = previousCurrent_;
}

HttpClient* HttpClient::Current() { return g_current; }

HttpRequestRef HttpClient::Get(std::string url, Component* owner) { return Get(std::move(url), owner, defaults_); }

HttpRequestRef HttpClient::Get(std::string url, Component* owner, const HttpSettings& limits) {
    return Start(HttpMethod::Get, std::move(url), {}, owner, limits);
}

HttpRequestRef HttpClient::PostForm(std::string url, const HttpForm& form, Component* owner) {
    return PostForm(std::move(url), form, owner, defaults_);
}

HttpRequestRef HttpClient::PostForm(std::string url, const HttpForm& form, Component* owner,
                                    const HttpSettings& limits) {
    return Start(HttpMethod::Post, std::move(url), form.Encode(), owner, limits);
}

// Only queues; network work begins in Poll. The request is shared with the caller, so the transfer
// goes on even if the caller drops its reference. The limits are copied, which keeps later changes
// to settings() away from this request.
HttpRequestRef HttpClient::Start(HttpMethod method, std::string url, std::string body, Component* owner,
                                 const HttpSettings& limits) {
    auto request = std::make_shared<HttpRequest>(method, std::move(url));
    // A refused address is answered at once: it neither enters transfers_ nor sets off the loading
    // of libcurl.
    if (!IsHttpAddress(request->url())) {
        request->Fail("Only http and https addresses can be requested");
        return request;
    }
    auto t = std::make_unique<Transfer>();
    t->request = request;
    if (owner) {
        t->owner = owner->weak<Component>();
        t->hasOwner = true;
    }
    t->limits = limits;
    t->body = std::move(body);
    transfers_.push_back(std::move(t));
    CurlOpener::Shared().Begin();
    return request;
}

// Call it only once the opener is ready, or Curl() would hold up the game thread. The callbacks
// keep this client's address, so it must stay where it is.
bool HttpClient::OpenMulti() {
    if (multi_) return true;
    if (!Curl().ok) return false;
    multi_ = Curl().multi_init();
    if (!multi_) return false;
    Curl().multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &OnSocket);
    Curl().multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
    Curl().multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &OnTimer);
    Curl().multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
    return true;
}

bool HttpClient::OpenEasy(Transfer& t) {
    CURL* easy = Curl().easy_init();
    // t.easy is still null here, so the Detach that follows has only the flag to set.
    if (!easy) return false;
    t.easy = easy;
    const HttpSettings& limits = t.limits;
    const HttpRequest& request = *t.request;
    // setopt is variadic and converts nothing, so numbers must already be long or curl_off_t as
    // the option demands. libcurl copies the URL, but keeps the bare pointers to the error buffer,
    // the form body and t.
    Curl().easy_setopt(easy, CURLOPT_URL, request.url().c_str());
    Curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // IsHttpAddress saw only the first address; this holds redirects to the same two schemes.
    Curl().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // With maxRedirects at 0 a 3xx answer is itself the result and, being below 400, counts as a
    // success.
    Curl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, limits.maxRedirects > 0 ? 1L : 0L);
    Curl().easy_setopt(easy, CURLOPT_MAXREDIRS, limits.maxRedirects);
    // libcurl takes 0 as its own default here and as "no limit" for the total time, so both are
    // raised to at least 1 ms.
    Curl().easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, std::max(limits.connectTimeoutMs, 1L));
    Curl().easy_setopt(easy, CURLOPT_TIMEOUT_MS, std::max(limits.totalTimeoutMs, 1L));
    Curl().easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxResponseBytes));
    // Keeps libcurl from using signals for time-outs, which do not mix with several threads.
    Curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    Curl().easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    Curl().easy_setopt(easy, CURLOPT_USERAGENT, "kiln-http/1");
    Curl().easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorText);
    Curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
    Curl().easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    // Lets Poll find the Transfer again from a finished easy handle.
    Curl().easy_setopt(easy, CURLOPT_PRIVATE, &t);
    if (request.method() == HttpMethod::Post) {
        Curl().easy_setopt(easy, CURLOPT_POST, 1L);
        Curl().easy_setopt(easy, CURLOPT_POSTFIELDS, t.body.c_str());
        Curl().easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body.size()));
    }
    return true;
}

std::size_t HttpClient::OnBody(char* data, std::size_t size, std::size_t count, void* transfer) {
    auto& t = *static_cast<Transfer*>(transfer);
    const std::size_t n = size * count;
    HttpRequest& r = *t.request;
    if (r.done()) return 0;  // cancelled: store nothing more
    // With a limit of 100 and 90 bytes stored, a piece of 10 still fits, while one of 11 is
    // refused whole. The flag lets Finish tell this from other write errors.
    if (r.body_.size() + n > t.limits.maxResponseBytes) {
        r.sizeExceeded_ = true;
        return 0;  // ends the transfer with a write error
    }
    if (r.body_.empty()) {
        // A declared length is room made once instead of growth by doubling.
        curl_off_t declared = -1;
        Curl().easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared);
        // The length is -1 when the server gave none. It is only a hint, as it counts bytes before
        // decompression, and one above the limit reserves nothing.
        if (declared > 0 && static_cast<std::size_t>(declared) <= t.limits.maxResponseBytes) {
            r.body_.reserve(static_cast<std::size_t>(declared));
        }
    }
    r.body_.append(data, n);
    return n;
}

// Does not touch the request, so complete that first. The handle must leave the multi handle
// before it is cleaned up. A second call finds easy null and changes nothing.
void HttpClient::Detach(Transfer& t) {
    t.finished = true;
    if (!t.easy) return;
    if (t.started) Curl().multi_remove_handle(static_cast<CURLM*>(multi_), t.easy);
    Curl().easy_cleanup(t.easy);
    t.easy = nullptr;
}

void HttpClient::Finish(Transfer& t, int curlCode) {
    HttpRequest& r = *t.request;
    const auto code = static_cast<CURLcode>(curlCode);
    // A request cancelled meanwhile keeps its result.
    if (r.done()) return;
    if (code == CURLE_OK) {
        long status = 0;
        Curl().easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        r.status_ = status;
        // libcurl reports a 404 as CURLE_OK, since it was not told to fail on such answers. The
        // fields are filled in before Complete(), because readers may look at them once done() is
        // true.
        if (status >= 400) {
            r.httpError_ = true;
            r.error_ = "HTTP error " + std::to_string(status);
        }
        r.Complete();
        return;
    }
    // Part of an answer may have arrived before the failure; it is dropped so that it cannot pass
    // for a whole one.
    r.body_.clear();
    if (r.sizeExceeded_ || code == CURLE_FILESIZE_EXCEEDED) {
        r.Fail("Answer larger than the limit of " + std::to_string(t.limits.maxResponseBytes) + " bytes");
        return;
    }
    std::string error = Curl().easy_strerror(code);
    if (t.errorText[0] != '\0') {
        error += ": ";
        error += t.errorText;
    }
    r.Fail(std::move(error));
}

void HttpClient::Poll() {
    if (transfers_.empty()) return;
    // Read once, so the whole poll works from one state even if the opening ends meanwhile. The &&
    // below keeps OpenMulti from running too early, and multi_ is read only after OpenMulti may
    // have set it.
    const bool open = CurlOpener::Shared().ready();
    const bool usable = open && OpenMulti();
    auto* multi = static_cast<CURLM*>(multi_);
    std::size_t starts = 0;
    for (auto& t : transfers_) {
        const bool ownerGone = t->hasOwner && (!t->owner || t->owner->destroyed());
        if (ownerGone) t->request->Cancel();
        if (t->request->done()) {
            // Only marks the Transfer as finished; erasing it here would upset the loop.
            Detach(*t);
        } else if (open && !usable) {
            t->request->Fail("HTTP transfer could not be set up");
            Detach(*t);
        } else if (usable && !t->started && starts < kStartsPerPoll) {
            ++starts;
            if (!OpenEasy(*t)) {
                t->request->Fail("HTTP transfer could not be set up");
                Detach(*t);
                continue;
            }
            t->started = true;
            if (Curl().multi_add_handle(multi, t->easy) != CURLM_OK) {
                // The handle never joined the multi handle, so Detach must not try to remove it.
                t->started = false;
                t->request->Fail("HTTP transfer could not be started");
                Detach(*t);
            }
        }
    }
    // While the library is still opening, cancelled requests leave the queue and the others stay.
    if (!usable) {
        std::erase_if(transfers_, [](const std::unique_ptr<Transfer>& t) { return t->finished; });
        return;
    }

    // The timer first: it keeps the time-outs and moves connects on.
    Sockets& s = *sockets_;
    int running = 0;
    const auto start = std::chrono::steady_clock::now();
    if (s.timerSet && start >= s.timerDue) {
        // Cleared before the call, because libcurl may set a new timer through OnTimer during it;
        // clearing afterwards would lose that one.
        s.timerSet = false;
        Curl().multi_socket_action(multi, CURL_SOCKET_TIMEOUT, 0, &running);
    }
    // One question to the system for every socket, then only the ready ones
    // are moved on, within the frame's budget; the rest stay ready for the
    // next frame, which begins with them. The copy stays valid while
    // libcurl changes the watched list.
    s.ready = s.watched;
    const std::size_t n = s.ready.size();
    if (n > 0 && ::poll(s.ready.data(), n, 0) > 0) {
        // The list may have shrunk since the last frame, hence the remainder. With n = 5 and
        // nextReady = 3 the order is 3, 4, 0, 1, 2; if the budget ends at k = 2, socket 0 is
        // stored as the next start.
        const std::size_t first = s.nextReady % n;
        for (std::size_t k = 0; k < n; ++k) {
            const pollfd& p = s.ready[(first + k) % n];
            int mask = 0;
            if (p.revents & POLLIN) mask |= CURL_CSELECT_IN;
            if (p.revents & POLLOUT) mask |= CURL_CSELECT_OUT;
            if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) mask |= CURL_CSELECT_ERR;
            if (mask == 0) continue;
            // The budget runs from before the timer call, so time spent there counts as well.
            if (std::chrono::steady_clock::now() - start >= kPollBudget) {
                s.nextReady = (first + k) % n;
                break;
            }
            Curl().multi_socket_action(multi, p.fd, mask, &running);
        }
    }

    int left = 0;
    while (CURLMsg* m = Curl().multi_info_read(multi, &left)) {
        if (m->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        Curl().easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &t);
        // Copied out now, because the message is no longer valid once Detach removes the handle.
        const CURLcode code = m->data.result;
        if (!t) continue;
        Finish(*t, code);
        Detach(*t);
    }
    std::erase_if(transfers_, [](const std::unique_ptr<Transfer>& t) { return t->finished; });
}

HttpRequestRef HttpGet(std::string url, Component* owner) {
    if (HttpClient* c = HttpClient::Current()) return c->Get(std::move(url), owner);
    return FailedHttpRequest(HttpMethod::Get, std::move(url), "No HTTP client is running");
}

HttpRequestRef HttpPostForm(std::string url, const HttpForm& form, Component* owner) {
    if (HttpClient* c = HttpClient::Current()) return c->PostForm(std::move(url), form, owner);
    return FailedHttpRequest(HttpMethod::Post, std::move(url), "No HTTP client is running");
}

// These limits replace the client's defaults as a whole: a field left unset has the value from
// HttpSettings, not the one from settings().
HttpRequestRef HttpGet(std::string url, Component* owner, const HttpSettings& limits) {
    if (HttpClient* c = HttpClient::Current()) return c->Get(std::move(url), owner, limits);
    return FailedHttpRequest(HttpMethod::Get, std::move(url), "No HTTP client is running");
}

HttpRequestRef HttpPostForm(std::string url, const HttpForm& form, Component* owner, const HttpSettings& limits) {
    if (HttpClient* c = HttpClient::Current()) return c->PostForm(std::move(url), form, owner, limits);
    return FailedHttpRequest(HttpMethod::Post, std::move(url), "No HTTP client is running");
}

}  // namespace kiln
