// project-server-load: a bounded load test of "fetchproject" on loopback.
//     project-server-load [--connections 64] [--requests 500] [--url http://127.0.0.1:PORT]
// Without --url it starts the server with the bundled data in this process
// on a free port. Each connection is one keep-alive client on its own thread
// sending its share of requests back to back; latency is measured per
// request from send to full answer. Prints requests/s and the latencies.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "project_server.h"

int main(int argc, char** argv) {
    int connections = 64;
    int requestsEach = 500;
    std::string url;
    // Arguments are read in pairs; an unknown flag is passed over together with its value.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--connections") connections = std::max(1, std::atoi(argv[i + 1]));
        else if (arg == "--requests") requestsEach = std::max(1, std::atoi(argv[i + 1]));
        else if (arg == "--url") url = argv[i + 1];
    }

    std::unique_ptr<projectserver::ProjectServer> server;
    if (url.empty()) {
        projectserver::ServerOptions options;
        options.dataFolder = SG_PROJECT_SERVER_DATA;
        // A kept-alive connection holds its pool thread until it closes, so there must be at least
        // one thread per connection for all of them to run at once.
        options.threads = connections + 8;
        server = std::make_unique<projectserver::ProjectServer>(options);
        std::string error;
        // Bind returns the port picked for 0, or -1 on failure; url() is complete only after it.
        if (!server->Load(error) || server->Bind("127.0.0.1", 0) < 0) {
            std::cerr << "project-server-load: cannot start the server: " << error << "\n";
            return 1;
        }
        server->Start();
        url = server->url();
    }

    // The bundled project's own identity, as the game sends it.
    const std::string body =
        "ProjectId=1207&Signature=wdl-sg-5c1e0a7b93f24d68be17a2c4f0d9e381&Version=1.0.0&Platform=Google";
    // Sized before the threads start and not resized afterwards, so each thread can append to its
    // own inner vector without a lock.
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(connections));
    std::atomic<int> failures{0};
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int c = 0; c < connections; ++c) {
        threads.emplace_back([&, c] {
            httplib::Client client(url);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            client.set_connection_timeout(5, 0);
            client.set_read_timeout(10, 0);
            auto& mine = latencies[static_cast<std::size_t>(c)];
            // Reserving now keeps reallocation out of the measured loop.
            mine.reserve(static_cast<std::size_t>(requestsEach));
            // Counts itself ready and then spins on go, so thread start-up stays out of the total
            // time. The connection is opened by the first Post, so that latency includes it.
            ++ready;
            while (!go) std::this_thread::yield();
            for (int r = 0; r < requestsEach; ++r) {
                const auto start = std::chrono::steady_clock::now();
                auto res = client.Post("/lumo/fetchproject.php", body, "application/x-www-form-urlencoded");
                const auto end = std::chrono::steady_clock::now();
                // A played refusal also has status 200, so the body is searched for a key of the
                // project record.
                if (!res || res->status != 200 || res->body.find("\"ShowAds\"") == std::string::npos) {
                    // Only the first three failures over all threads are printed.
                    if (++failures <= 3) {
                        std::fprintf(stderr, "failed: %s\n",
                                     res ? ("status " + std::to_string(res->status)).c_str()
                                         : httplib::to_string(res.error()).c_str());
                    }
                }
                // Failed requests are timed too and count in the figures below.
                mine.push_back(std::chrono::duration<double, std::milli>(end - start).count());
            }
        });
    }
    while (ready < connections) std::this_thread::yield();
    // All clients wait at the gate by now, so the clock covers the requests and the joins.
    const auto start = std::chrono::steady_clock::now();
    go = true;
    for (auto& t : threads) t.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::vector<double> all;
    for (const auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
    std::sort(all.begin(), all.end());
    // Index q * n, rounded down and capped at the last element. With 64 x 500 = 32000 samples,
    // 0.99 reads index 31680 and 0.50 reads index 16000. The list cannot be empty, as both counts
    // are at least 1.
    auto at = [&](double q) { return all[std::min(all.size() - 1, static_cast<std::size_t>(q * all.size()))]; };
    std::printf("fetchproject load: %d connections x %d requests = %zu requests in %.2f s on loopback\n", connections,
                requestsEach, all.size(), seconds);
    std::printf("headline: %.0f requests/s, p99 latency %.2f ms (p50 %.2f ms, max %.2f ms), %d failed\n",
                static_cast<double>(all.size()) / seconds, at(0.99), at(0.50), all.back(), failures.load());
    std::printf("goal: none set yet; figures are reported only\n");
    if (server) server->Stop();
    return failures == 0 ? 0 : 1;
}
