// Time the game thread spends in the HTTP poll while 20 requests are in
// flight against a slow local server (127.0.0.1, in a child process of its
// own): each answer trickles in as 2 KiB pieces every 10 ms (64 KiB in all,
// about 0.3 s), and five of the requests are form POSTs. Frames are a
// sixtieth of a second apart. Goal: the longest poll of any frame <= 1 ms.
// Heap calls (malloc, calloc, realloc, new) made during the polls are
// counted too: the server's threads live in the other process, so every
// call counted is the client's. They come with a request's start (libcurl
// sets up the connection and reads the headers) and with a growing answer;
// a poll that only carries data along makes none.
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "heap_counter.h"
#include "net/http_client.h"
#include "support/local_http_server.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRequests = 20;
constexpr std::size_t kPiece = 2048;
constexpr std::size_t kAnswerBytes = 64 * 1024;

double g_longestPollMs = 0.0;
double g_meanPollUs = 0.0;
double g_p99PollUs = 0.0;
double g_longestCpuMs = 0.0;
double g_heapCallsPerRequest = 0.0;
double g_pollsOnHeap = 0.0;
long g_frames = 0;
bool g_allSucceeded = true;

void SlowAnswer(LocalHttpServer& server, httplib::Response& res) {
    res.set_chunked_content_provider("application/octet-stream", [&server](size_t offset, httplib::DataSink& sink) {
        if (offset >= kAnswerBytes || server.stopping()) {
            sink.done();
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const std::string piece(kPiece, 's');
        return sink.write(piece.data(), piece.size());
    });
}

// The slow server in a forked child: it reports its port through a pipe and
// stops when the parent closes the other pipe.
class ServerProcess {
public:
    ServerProcess() {
        int portPipe[2], stopPipe[2];
        if (::pipe(portPipe) != 0 || ::pipe(stopPipe) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(portPipe[0]);
            ::close(stopPipe[1]);
            RunChild(portPipe[1], stopPipe[0]);
            ::_exit(0);
        }
        ::close(portPipe[1]);
        ::close(stopPipe[0]);
        stop_ = stopPipe[1];
        if (::read(portPipe[0], &port_, sizeof port_) != sizeof port_) port_ = -1;
        ::close(portPipe[0]);
    }
    ~ServerProcess() {
        if (stop_ >= 0) ::close(stop_);
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    }
    std::string url(const char* path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    bool ok() const { return port_ > 0; }

private:
    static void RunChild(int portOut, int stopIn) {
        LocalHttpServer server;
        // One worker per request, so that all 20 are answered side by side.
        server.server().new_task_queue = [] { return new httplib::ThreadPool(kRequests + 4); };
        server.server().Get("/slow", [&server](const httplib::Request&, httplib::Response& res) {
            SlowAnswer(server, res);
        });
        server.server().Post("/slow", [&server](const httplib::Request&, httplib::Response& res) {
            SlowAnswer(server, res);
        });
        server.Start();
        const int port = server.port();
        (void)!::write(portOut, &port, sizeof port);
        ::close(portOut);
        char byte;
        (void)!::read(stopIn, &byte, 1);  // returns when the parent closes its end
        server.Stop();
    }

    pid_t pid_ = -1;
    int stop_ = -1;
    int port_ = -1;
};

double ThreadCpuMicroseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

void BM_HttpPollWith20InFlight(benchmark::State& state) {
    ServerProcess server;
    if (!server.ok()) {
        state.SkipWithError("the local server did not start");
        return;
    }
    kiln::HttpClient http;
    kiln::HttpForm form;
    form.Add("ProjectId", "42");
    form.Add("Platform", "Google");

    // Wall time of each poll, and the game thread's own CPU time in it (the
    // difference is time the system gave to other programs meanwhile).
    std::vector<double> polls;
    std::vector<double> cpuPolls;
    polls.reserve(1 << 16);
    cpuPolls.reserve(1 << 16);
    long heapCalls = 0;
    long requestsMade = 0;
    long pollsOnHeap = 0;
    for (auto _ : state) {
        std::vector<kiln::HttpRequestRef> requests;
        for (int i = 0; i < kRequests; ++i) {
            requests.push_back(i % 4 == 0 ? http.PostForm(server.url("/slow"), form) : http.Get(server.url("/slow")));
        }
        requestsMade += kRequests;
        const auto roundStart = Clock::now();
        while (http.inFlight() > 0 && Clock::now() - roundStart < std::chrono::seconds(10)) {
            const long heapBefore = bench_heap::count.load();
            const double cpu0 = ThreadCpuMicroseconds();
            const auto t0 = Clock::now();
            http.Poll();
            const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
            const double cpu = ThreadCpuMicroseconds() - cpu0;
            const long heap = bench_heap::count.load() - heapBefore;
            heapCalls += heap;
            pollsOnHeap += heap > 0 ? 1 : 0;
            polls.push_back(us);
            cpuPolls.push_back(cpu);
            std::this_thread::sleep_for(std::chrono::microseconds(16667));
        }
        for (const auto& r : requests) {
            if (!r->succeeded() || r->text().size() != kAnswerBytes) g_allSucceeded = false;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - roundStart).count());
    }
    if (polls.empty()) return;
    std::vector<double> sorted = polls;
    std::sort(sorted.begin(), sorted.end());
    g_frames = static_cast<long>(polls.size());
    g_longestPollMs = sorted.back() / 1000.0;
    g_p99PollUs = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    double sum = 0.0;
    for (double us : polls) sum += us;
    g_meanPollUs = sum / static_cast<double>(polls.size());
    g_longestCpuMs = *std::max_element(cpuPolls.begin(), cpuPolls.end()) / 1000.0;
    g_heapCallsPerRequest = static_cast<double>(heapCalls) / static_cast<double>(requestsMade);
    g_pollsOnHeap = static_cast<double>(pollsOnHeap) / static_cast<double>(g_frames);
    state.counters["frames"] = static_cast<double>(g_frames);
    state.counters["longest_poll_ms"] = g_longestPollMs;
    state.counters["longest_poll_cpu_ms"] = g_longestCpuMs;
    state.counters["p99_poll_us"] = g_p99PollUs;
    state.counters["mean_poll_us"] = g_meanPollUs;
    state.counters["heap_calls_per_request"] = g_heapCallsPerRequest;
    state.counters["polls_on_heap"] = g_pollsOnHeap;
}
BENCHMARK(BM_HttpPollWith20InFlight)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("headline: longest HTTP poll %.3f ms of wall time over %ld frames with %d requests in flight "
                "against a slow local server (longest CPU time of the game thread in one poll %.3f ms; mean %.1f us, "
                "99th percentile %.1f us; %.1f heap calls in the polls per request, %.0f%% of polls reach the heap)%s "
                "(goal: <= 1 ms a frame)\n",
                g_longestPollMs, g_frames, kRequests, g_longestCpuMs, g_meanPollUs, g_p99PollUs, g_heapCallsPerRequest,
                g_pollsOnHeap * 100.0, g_allSucceeded ? "" : ", SOME ANSWERS FAILED");
    return 0;
}
