// The HTTP client against a real server on 127.0.0.1: answers, error flags,
// limits, refused addresses and cancellation with the owner.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "core/entity.h"
#include "core/world.h"
#include "net/http_client.h"
#include "support/local_http_server.h"

namespace kiln {
namespace {

using namespace std::chrono_literals;

// One simulated frame. World time advances by this much per Step, however long the network takes
// in real time.
constexpr double kFrame = 1.0 / 60.0;

// Waits for one answer in a routine of its own, as game code does.
struct Fetcher : Component {
    HttpRequestRef request;
    bool resumed = false;
    int64_t resumedFrame = -1;
    std::string text;

    // The request is taken by value, so the coroutine keeps its own reference while suspended. It
    // is also stored in the component before the wait, which lets a test watch done() from outside
    // and compare that frame with resumedFrame.
    Routine Fetch(HttpRequestRef r) {
        request = r;
        co_await r;
        resumed = true;
        resumedFrame = world().time().frameCount;
        text = r->text();
    }
};

// Gives each test its own local server, world and client. Members are destroyed in reverse order,
// so the client goes first and the server last.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // port.
        ASSERT_TRUE(server.bound());
        auto& s = server.server();
        s.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
        s.Get("/bytes", [](const httplib::Request&, httplib::Response& res) {
            // The length is given because the data begins with a zero byte, where a plain C string
            // would end.
            res.set_content(std::string("\x00\x01\xFF\x89PNG", 7), "application/octet-stream");
        });
        // Sends back the content type and then each decoded parameter on a line of its own, so a
        // test can see what the server understood.
        s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            std::string out = req.get_header_value("Content-Type") + "\n";
            for (const auto& [k, v] : req.params) out += k + "=" + v + "\n";
            res.set_content(out, "text/plain");
        });
        s.Get("/status/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
            // The number captured from the path becomes the status, so /status/404 answers 404.
            res.status = std::stoi(req.matches[1]);
            res.set_content("server says no", "text/plain");
        });
        s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            server.SlowDown(5s);
            res.set_content("late", "text/plain");
        });
        s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(5000, 'x'), "text/plain");
        });
        s.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            // Writes 500 bytes per call at offsets 0, 500 and so on up to 4500, then finishes at
            // 5000. The body is as long as that of /big, but no length is declared ahead of it.
            res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
                if (offset >= 5000) {
                    sink.done();
                    return true;
                }
                std::string piece(500, 'y');
                return sink.write(piece.data(), piece.size());
            });
        });
        s.Get("/to-ftp", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("ftp://127.0.0.1/file");
        });
        // The routes are all registered before the server starts to answer.
        server.Start();
        world.AddService(http);
    }

    // Steps frames on the manual clock while the network answers in real
    // time; false when no answer came within the real-time limit.
    bool StepUntilDone(const HttpRequestRef& r, std::chrono::milliseconds limit = 5000ms) {
        const auto end = std::chrono::steady_clock::now() + limit;
        // Checks done() before stepping, so a request that is already finished passes without a
        // frame. The short sleep gives the server's threads time and keeps the loop from racing
        // through thousands of frames.
        while (!r->done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            world.Step(kFrame);
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    LocalHttpServer server;
    World world;
    HttpClient http;
};

TEST_F(HttpClientTest, GetReturnsTextAndBytes) {
    // Both requests are made before either is waited for, so two transfers can be open at once.
    auto text = http.Get(server.url("/hello"));
    auto bytes = http.Get(server.url("/bytes"));
    ASSERT_TRUE(StepUntilDone(text));
    ASSERT_TRUE(StepUntilDone(bytes));

    EXPECT_TRUE(text->succeeded());
    EXPECT_FALSE(text->isNetworkError());
    EXPECT_FALSE(text->isHttpError());
    EXPECT_EQ(text->status(), 200);
    EXPECT_EQ(text->text(), "hello");
    EXPECT_TRUE(text->error().empty());

    ASSERT_TRUE(bytes->succeeded());
    const std::vector<uint8_t> expected = {0x00, 0x01, 0xFF, 0x89, 'P', 'N', 'G'};
    // Compared as bytes, zero included, to show that a binary body arrives unchanged.
    EXPECT_EQ(std::vector<uint8_t>(bytes->bytes().begin(), bytes->bytes().end()), expected);
    EXPECT_EQ(http.inFlight(), 0u);
}

// New transfers are handed to the network a few per frame; a burst still
// all completes, and a request cancelled while it waits never starts.
TEST_F(HttpClientTest, ABurstOfRequestsAllCompletes) {
    std::vector<HttpRequestRef> burst;
    for (int i = 0; i < 12; ++i) burst.push_back(http.Get(server.url("/hello")));
    // Cancelled before the first Step, while it is still waiting its turn. A cancelled request
    // counts as done, so the loop below does not wait on it.
    burst.back()->Cancel();
    for (const auto& r : burst) ASSERT_TRUE(StepUntilDone(r));
    for (int i = 0; i < 11; ++i) {
        EXPECT_TRUE(burst[i]->succeeded()) << i << ": " << burst[i]->error();
        EXPECT_EQ(burst[i]->text(), "hello");
    }
    EXPECT_TRUE(burst.back()->cancelled());
    // One more frame lets the client settle its count before it is read.
    world.Step(kFrame);
    EXPECT_EQ(http.inFlight(), 0u);
}

TEST_F(HttpClientTest, PostSendsAUrlEncodedFormInOrder) {
    HttpForm form;
    form.Add("ProjectId", "42");
    // Holds the characters that have a meaning in a form. Left as they are, & and = would split
    // the value in two and + would be read as a space.
    form.Add("Signature", "a b&c=d+e/é");
    form.Add("Empty", "");
    auto r = http.PostForm(server.url("/echo"), form);
    ASSERT_TRUE(StepUntilDone(r));
    ASSERT_TRUE(r->succeeded()) << r->error();
    // The server's parameter map is sorted by name; the wire order is checked below.
    EXPECT_EQ(r->text(),
              "application/x-www-form-urlencoded\n"
              "Empty=\n"
              "ProjectId=42\n"
              "Signature=a b&c=d+e/é\n");
    // A space becomes +, & becomes %26, = becomes %3D, + becomes %2B and / becomes %2F; é is two
    // UTF-8 bytes, hence %C3%A9.
    EXPECT_EQ(form.Encode(), "ProjectId=42&Signature=a+b%26c%3Dd%2Be%2F%C3%A9&Empty=");
}


// Runs the fixture once per status, each time with a fresh server and client.
class HttpStatus : public HttpClientTest, public ::testing::WithParamInterface<int> {};

// The two error flags exclude each other here: an answer did arrive, so its status and body stay
// readable although succeeded() is false.
TEST_P(HttpStatus, AnErrorStatusRaisesTheHttpErrorFlagAndKeepsTheBody) {
    const int status = GetParam();
    auto r = http.Get(server.url("/status/" + std::to_string(status)));
    ASSERT_TRUE(StepUntilDone(r));
    EXPECT_FALSE(r->succeeded());
    EXPECT_TRUE(r->isHttpError());
    EXPECT_FALSE(r->isNetworkError());
    EXPECT_EQ(r->status(), status);
    EXPECT_EQ(r->error(), "HTTP error " + std::to_string(status));
    EXPECT_EQ(r->text(), "server says no");
}

INSTANTIATE_TEST_SUITE_P(Statuses, HttpStatus, ::testing::Values(400, 404, 500, 503));

TEST_F(HttpClientTest, ARefusedConnectionIsANetworkError) {
    // The address outlives the server that supplied it, which leaves a port that was valid a
    // moment ago and now refuses connections.
    std::string url;
    {
        LocalHttpServer closed;  // bound, then gone: nothing listens there any more
        url = closed.url("/hello");
    }
    auto r = http.Get(url);
    ASSERT_TRUE(StepUntilDone(r));
    EXPECT_TRUE(r->isNetworkError());
    EXPECT_FALSE(r->isHttpError());
    EXPECT_EQ(r->status(), 0);
    // The first letter is left out so that either case matches.
    EXPECT_NE(r->error().find("onnect"), std::string::npos) << r->error();
}

TEST_F(HttpClientTest, ASlowAnswerEndsAtTheTotalTimeOut) {
    HttpSettings limits;
    limits.totalTimeoutMs = 200;
    const auto start = std::chrono::steady_clock::now();
    // No client is passed: the free function finds the running one by itself, and the null pointer
    // means the request has no owner.
    auto r = HttpGet(server.url("/slow"), nullptr, limits);
    ASSERT_TRUE(StepUntilDone(r, 3000ms));
    // Two seconds lies well above the 200 ms limit and well below the 5 s given to /slow, so only
    // the time-out can end the request this early.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_TRUE(r->isNetworkError());
    EXPECT_EQ(r->status(), 0);
    EXPECT_TRUE(r->text().empty());
    EXPECT_NE(r->error().find("imeout"), std::string::npos) << r->error();
}

// A socket that takes the connection but never speaks: the TLS handshake
// of an https request cannot finish, which the connect time-out ends.
TEST_F(HttpClientTest, AHandshakeThatNeverEndsStopsAtTheConnectTimeOut) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    // The port stays zero, which makes the system pick a free one; getsockname reads it back for
    // the address.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The system completes TCP connections for a listening socket by itself, so the client
    // connects although accept is never called, and then waits for a TLS reply.
    ASSERT_EQ(::listen(listener, 4), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string url = "https://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";

    HttpSettings limits;
    limits.connectTimeoutMs = 200;
    // The total limit is far above the connect limit, so finishing within 2 s shows which of the
    // two ended the request.
    limits.totalTimeoutMs = 5000;
    const auto start = std::chrono::steady_clock::now();
    auto r = http.Get(url, nullptr, limits);
    // The result is kept and asserted only after the socket is closed, because a failed ASSERT
    // returns from the test at once.
    const bool done = StepUntilDone(r, 3000ms);
    ::close(listener);
    ASSERT_TRUE(done);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_TRUE(r->isNetworkError());
    EXPECT_NE(r->error().find("imeout"), std::string::npos) << r->error();
}

// Takes the path as its parameter, so the same limits are tried on both ways of sending 5000
// bytes.
class HttpSizeLimit : public HttpClientTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(HttpSizeLimit, AnAnswerOverTheLimitFailsWithoutItsBody) {
    HttpSettings limits;
    limits.maxResponseBytes = 1000;
    auto r = http.Get(server.url(GetParam()), nullptr, limits);
    ASSERT_TRUE(StepUntilDone(r));
    // Going over the limit counts as a network error even though the server answered, and no
    // partial body is kept.
    EXPECT_TRUE(r->isNetworkError());
    EXPECT_TRUE(r->text().empty());
    EXPECT_EQ(r->error(), "Answer larger than the limit of 1000 bytes");

    // The limit is inclusive: 5000 bytes pass a limit of 5000.
    limits.maxResponseBytes = 5000;  // exactly fits
    auto fits = http.Get(server.url(GetParam()), nullptr, limits);
    ASSERT_TRUE(StepUntilDone(fits));
    EXPECT_TRUE(fits->succeeded()) << fits->error();
    EXPECT_EQ(fits->text().size(), 5000u);
}

// With a declared length, and streamed without one.
INSTANTIATE_TEST_SUITE_P(Answers, HttpSizeLimit, ::testing::Values("/big", "/big-chunked"));

TEST_F(HttpClientTest, OnlyHttpAndHttpsAddressesAreFetched) {
    const int port = server.port();
    // Covers other schemes, an address with no scheme and one with no host. No frame is stepped
    // before done() is read, so the refusal has to happen inside Get.
    for (const std::string& url : {std::string("ftp://127.0.0.1:") + std::to_string(port) + "/hello",
                                   std::string("file:///etc/hostname"), std::string("gopher://127.0.0.1/"),
                                   std::string("127.0.0.1/hello"), std::string("http://"), std::string("")}) {
        auto r = http.Get(url);
        EXPECT_TRUE(r->done()) << url;  // refused at once, before any transfer
        EXPECT_TRUE(r->isNetworkError()) << url;
        EXPECT_EQ(r->error(), "Only http and https addresses can be requested") << url;
    }
    EXPECT_EQ(http.inFlight(), 0u);
    // The scheme is matched without regard to case.
    EXPECT_TRUE(IsHttpAddress("HTTPS://example.org/"));

    // A redirect cannot lead elsewhere either.
    auto redirected = http.Get(server.url("/to-ftp"));
    ASSERT_TRUE(StepUntilDone(redirected));
    EXPECT_TRUE(redirected->isNetworkError());
    EXPECT_TRUE(redirected->text().empty());
}

// The component owns the request and also awaits it, as in ordinary use.
TEST_F(HttpClientTest, ARoutineResumesInTheFrameTheAnswerArrives) {
    auto& f = world.Create("fetcher").Add<Fetcher>();
    f.StartRoutine(f.Fetch(HttpGet(server.url("/hello"), &f)));
    ASSERT_FALSE(f.resumed);
    int64_t doneFrame = -1;
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (!f.resumed && std::chrono::steady_clock::now() < end) {
        world.Step(kFrame);
        // Notes the first frame after which the request is seen done. If the routine resumed one
        // frame later, resumedFrame would be doneFrame + 1 and the comparison below would fail.
        if (f.request->done() && doneFrame < 0) doneFrame = world.time().frameCount;
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(f.resumed);
    EXPECT_EQ(f.resumedFrame, doneFrame);
    EXPECT_EQ(f.text, "hello");
}

TEST_F(HttpClientTest, DestroyingTheOwnerCancelsItsRequest) {
    Entity& e = world.Create("fetcher");
    auto& f = e.Add<Fetcher>();
    // The test keeps its own reference, so the request can still be read after the component that
    // owned it is gone.
    HttpRequestRef r = http.Get(server.url("/slow"), &f);
    f.StartRoutine(f.Fetch(r));
    auto unowned = http.Get(server.url("/hello"));
    // One frame gets the transfer under way, so that a running request is cancelled and not one
    // still waiting.
    world.Step(kFrame);
    ASSERT_FALSE(r->done());

    // The references e and f must not be used from here on.
    world.Destroy(e);
    world.Step(kFrame);
    EXPECT_TRUE(r->done());
    EXPECT_TRUE(r->cancelled());
    EXPECT_TRUE(r->isNetworkError());
    EXPECT_EQ(r->error(), "Request cancelled");

    // Frames go on; the cancelled answer never lands and the other request
    // completes as usual.
    ASSERT_TRUE(StepUntilDone(unowned));
    // About twelve more frames, in which a late answer would have the chance to overwrite the
    // cancelled request.
    world.RunFor(0.2);
    EXPECT_TRUE(unowned->succeeded());
    EXPECT_EQ(r->status(), 0);
    EXPECT_TRUE(r->text().empty());
    EXPECT_EQ(http.inFlight(), 0u);
}

// No frame runs between Cancel and the checks, so the state has to change within the call; the
// client's own count is read only after the next Step.
TEST_F(HttpClientTest, CancelEndsARequestAtOnce) {
    auto r = http.Get(server.url("/slow"));
    world.Step(kFrame);
    r->Cancel();
    EXPECT_TRUE(r->done());
    EXPECT_TRUE(r->cancelled());
    world.Step(kFrame);
    EXPECT_EQ(http.inFlight(), 0u);
}

// Uses no fixture, so no client exists. The first line asserts that, since a client left over from
// another test would send the request for real.
TEST(HttpWithoutClient, ARequestFailsAtOnceWithANetworkError) {
    ASSERT_EQ(HttpClient::Current(), nullptr);
    auto r = HttpGet("http://127.0.0.1:1/");
    EXPECT_TRUE(r->done());
    EXPECT_TRUE(r->isNetworkError());
    EXPECT_EQ(r->error(), "No HTTP client is running");
}

}  // namespace
}  // namespace kiln
