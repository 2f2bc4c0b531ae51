// The headless race as ./run plays it without a display
// (--headless --race --autoplay --json) against the bundled project server,
// started here as a child process on 127.0.0.1 at a free port. Three setups,
// each run as a process of its own for seeds 11, 12 and 13:
//   (a) no server, a fresh data folder;
//   (b) the server, a fresh data folder each run (the house-ad files are
//       downloaded, as on a first start);
//   (c) the server, a warm data folder (an untimed headless splash run per
//       seed beforehand has cached every file).
// The setups take turns run by run, and which goes first rotates, so the
// machine's speed swings hit all of them alike. From each run's JSON: the
// speed (gameSeconds per wallMilliseconds, times 1000), setupMilliseconds
// and raceMilliseconds; besides, the wall time from fork to exit, which
// still sees work moved past the JSON or into the process's exit. The
// server's request log tells how many requests and ad-file downloads each
// run made (a race sends them after its JSON), so a warm folder that is not
// warm shows. Medians are reported.
// Goal: the JSON speed of (b) and (c) >= 2000 x.
// Nothing is pinned here: the caller pins with taskset.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 9;
constexpr std::array<int, 3> kSeeds = {11, 12, 13};
constexpr double kGoalSpeed = 2000.0;
// A race takes well under a second; a run that has not ended by then hangs.
constexpr auto kRunTimeout = std::chrono::seconds(30);
constexpr auto kServerStartTimeout = std::chrono::seconds(10);

enum Setup { kNoServer, kServedFresh, kServedWarm, kSetupCount };
constexpr std::array<const char*, kSetupCount> kSetupKeys = {"a", "b", "c"};
constexpr std::array<const char*, kSetupCount> kSetupNames = {"(a) no server, fresh data", "(b) server, fresh data",
                                                              "(c) server, warm data"};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

// A folder of our own for everything a run writes: /dev/shm when there is
// one, so file writes do not time the disk; TMPDIR otherwise.
class TempFolder {
public:
    bool Create() {
        std::error_code ec;
        fs::path base = "/dev/shm";
        if (!fs::is_directory(base, ec) || access(base.c_str(), W_OK) != 0) base = fs::temp_directory_path(ec);
        if (ec) return false;
        std::string pattern = (base / "sg_served_race_XXXXXX").string();
        if (!mkdtemp(pattern.data())) return false;
        path_ = pattern;
        return true;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

void RedirectOrDevNull(int fd, const char* path, int flags) {
    const int target = open(path, flags, 0644);
    if (target >= 0) {
        dup2(target, fd);
        close(target);
    }
}

// The bundled project server with its sample data, as ./run starts it; its
// port file, log and output go into our folder. Stopped with SIGTERM by
// the destructor, so every way out of the benchmark stops it.
class ServerProcess {
public:
    bool Start(const fs::path& folder, std::string& error) {
        const std::string portFile = (folder / "port").string();
        const std::string out = (folder / "server.out").string();
        logPath_ = folder / "requests.log";
        const std::string log = logPath_.string();
        pid_ = fork();
        if (pid_ < 0) {
            error = "cannot fork the project server";
            return false;
        }
        if (pid_ == 0) {
            // Even if this benchmark is killed, the server does not outlive it.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            RedirectOrDevNull(0, "/dev/null", O_RDONLY);
            RedirectOrDevNull(1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
            dup2(1, 2);
            execl(SG_SERVER_PATH, SG_SERVER_PATH, "--host", "127.0.0.1", "--port", "0", "--port-file",
                  portFile.c_str(), "--log", log.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        const auto deadline = Clock::now() + kServerStartTimeout;
        while (Clock::now() < deadline) {
            int port = 0;
            if (std::ifstream(portFile) >> port && port > 0) {
                url_ = "http://127.0.0.1:" + std::to_string(port);
                return true;
            }
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                error = "the project server ended before it listened: " + ReadFile(out);
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        error = "the project server did not write its port file in time: " + ReadFile(out);
        Stop();
        return false;
    }

    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }

    ~ServerProcess() { Stop(); }

    const std::string& url() const { return url_; }

    // The request-log lines written since the last call.
    std::vector<std::string> NewLogLines() {
        std::ifstream in(logPath_);
        std::vector<std::string> lines;
        if (!in) return lines;
        in.seekg(static_cast<std::streamoff>(logOffset_));
        std::string line;
        while (std::getline(in, line)) {
            if (in.eof()) break;  // a line still being written is taken next time
            logOffset_ += line.size() + 1;
            lines.push_back(line);
        }
        return lines;
    }

    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    pid_t pid_ = -1;
    std::string url_;
    fs::path logPath_;
    std::size_t logOffset_ = 0;
};

struct RaceRun {
    bool ok = false;
    bool hung = false;
    std::string error;
    double speed = 0.0;
    double setupMs = 0.0;
    double raceMs = 0.0;
    double processMs = 0.0;  // fork to exit
    int requests = 0;
    int adFiles = 0;
};

// Starts the game, takes its standard output (the race's JSON) and waits
// for its exit. The game's log (standard error) is dropped.
// A race prints its JSON; any other run (the splash run that fills a
// folder) is judged by its exit status alone.
RaceRun RunGame(const std::vector<std::string>& args, bool race = true) {
    RaceRun run;
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        run.error = "cannot make a pipe";
        return run;
    }
    const auto begin = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(out[1], 1);
        RedirectOrDevNull(0, "/dev/null", O_RDONLY);
        RedirectOrDevNull(2, "/dev/null", O_WRONLY);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    if (pid < 0) {
        close(out[0]);
        run.error = "cannot fork the game";
        return run;
    }
    std::string text;
    bool timedOut = false;
    const auto deadline = begin + kRunTimeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{out[0], POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;
        char buffer[4096];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    if (timedOut) kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.processMs = Ms(Clock::now() - begin);
    if (timedOut) {
        run.hung = true;
        run.error = "did not end within " + std::to_string(kRunTimeout.count()) + " s";
        return run;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        run.error = WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                      : "killed by signal " + std::to_string(WTERMSIG(status));
        return run;
    }
    if (!race) {
        run.ok = true;
        return run;
    }
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    auto number = [&](const char* key, double& value) {
        if (!json.is_object() || !json.contains(key) || !json[key].is_number()) return false;
        value = json[key].get<double>();
        return true;
    };
    double gameSeconds = 0.0, wallMs = 0.0;
    if (json.is_discarded() || !number("gameSeconds", gameSeconds) || !number("wallMilliseconds", wallMs) ||
        !number("setupMilliseconds", run.setupMs) || !number("raceMilliseconds", run.raceMs) || wallMs <= 0.0) {
        std::string excerpt = text.substr(0, 200);
        std::replace(excerpt.begin(), excerpt.end(), '\n', ' ');
        run.error = "no race JSON with gameSeconds, wallMilliseconds, setupMilliseconds and raceMilliseconds: \"" +
                    excerpt + "\"";
        return run;
    }
    run.speed = gameSeconds / wallMs * 1000.0;
    run.ok = true;
    return run;
}

struct Cell {  // one setup and seed: medians over its runs
    double speed = 0, speedMin = 0, speedMax = 0, setupMs = 0, raceMs = 0, processMs = 0, requests = 0, adFiles = 0;
    int runs = 0;
};

struct Figures {
    std::array<std::array<Cell, kSeeds.size()>, kSetupCount> cells{};
    int failures = 0;
    std::vector<std::string> failureNotes;  // the first few
    std::string error;                       // the benchmark could not measure at all
    double seconds = 0.0;
} g_figures;

void NoteFailure(const std::string& what) {
    ++g_figures.failures;
    if (g_figures.failureNotes.size() < 8) g_figures.failureNotes.push_back(what);
}

// Requests and ad-file downloads among a run's request-log lines.
void CountRequests(const std::vector<std::string>& lines, RaceRun& run) {
    for (const std::string& line : lines) {
        ++run.requests;
        if (line.rfind("GET ", 0) == 0 && line.find("/ads/") != std::string::npos) ++run.adFiles;
    }
}

void BM_ServedHeadlessRace(benchmark::State& state) {
    const auto started = Clock::now();
    for (auto _ : state) {
        TempFolder folder;
        if (!folder.Create()) {
            g_figures.error = "cannot make a temporary folder";
            state.SkipWithError(g_figures.error.c_str());
            break;
        }
        ServerProcess server;
        if (!server.Start(folder.path(), g_figures.error)) {
            state.SkipWithError(g_figures.error.c_str());
            break;
        }
        int freshCount = 0;
        auto args = [&](Setup setup, int seed, fs::path& dataDir) {
            dataDir = setup == kServedWarm ? folder.path() / ("warm-" + std::to_string(seed))
                                           : folder.path() / ("fresh-" + std::to_string(freshCount++));
            std::vector<std::string> a = {SG_GAME_PATH, "--headless",  "--race",
                                          "--autoplay", "--json",      "--seed",
                                          std::to_string(seed),        "--data-dir",
                                          dataDir.string()};
            if (setup != kNoServer) {
                a.push_back("--server");
                a.push_back(server.url());
            }
            return a;
        };
        auto once = [&](Setup setup, int seed) {
            fs::path dataDir;
            const std::vector<std::string> a = args(setup, seed, dataDir);
            server.NewLogLines();  // what came before belongs to earlier runs
            RaceRun run = RunGame(a);
            if (setup != kNoServer) {
                // The server logs a request once it has answered, which may be
                // just after the game has ended.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                CountRequests(server.NewLogLines(), run);
            }
            std::error_code ec;
            if (setup != kServedWarm) fs::remove_all(dataDir, ec);
            return run;
        };
        // Untimed: the warm folders, and one run without the server so the
        // game's files are in the page cache for every setup alike. The
        // folders are filled by the headless splash run, which waits for
        // every answer and download it started.
        for (int seed : kSeeds) {
            const fs::path warmDir = folder.path() / ("warm-" + std::to_string(seed));
            const RaceRun warm = RunGame({SG_GAME_PATH, "--headless", "--frames", "60", "--data-dir",
                                          warmDir.string(), "--server", server.url()},
                                         false);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            RaceRun counted;
            CountRequests(server.NewLogLines(), counted);
            if (!warm.ok || counted.adFiles == 0) {
                NoteFailure("warming the data folder, seed " + std::to_string(seed) + ": " +
                            (warm.ok ? std::string("no ad file was downloaded") : warm.error));
                break;
            }
        }
        if (g_figures.failures == 0) once(kNoServer, kSeeds[0]);
        // A game that cannot even warm its folder fails every run alike.
        if (g_figures.failures > 0) {
            g_figures.error = g_figures.failureNotes.front();
            state.SkipWithError(g_figures.error.c_str());
            break;
        }

        std::array<std::array<std::vector<RaceRun>, kSeeds.size()>, kSetupCount> runs;
        bool hung = false;  // one hang is enough: the others would cost their timeouts too
        for (int i = 0; i < kRuns && !hung; ++i) {
            for (std::size_t s = 0; s < kSeeds.size() && !hung; ++s) {
                for (int k = 0; k < kSetupCount && !hung; ++k) {
                    const auto setup = static_cast<Setup>((i + s + k) % kSetupCount);
                    RaceRun run = once(setup, kSeeds[s]);
                    hung = run.hung;
                    if (!run.ok) {
                        NoteFailure(std::string(kSetupNames[setup]) + ", seed " + std::to_string(kSeeds[s]) +
                                    ", run " + std::to_string(i + 1) + ": " + run.error);
                    } else {
                        runs[setup][s].push_back(run);
                    }
                }
            }
        }
        std::vector<double> servedFreshMs;
        for (int setup = 0; setup < kSetupCount; ++setup) {
            for (std::size_t s = 0; s < kSeeds.size(); ++s) {
                const std::vector<RaceRun>& list = runs[setup][s];
                auto median = [&](auto field) {
                    std::vector<double> v;
                    for (const RaceRun& r : list) v.push_back(static_cast<double>(r.*field));
                    return Median(v);
                };
                Cell& c = g_figures.cells[setup][s];
                c.runs = static_cast<int>(list.size());
                c.speed = median(&RaceRun::speed);
                c.setupMs = median(&RaceRun::setupMs);
                c.raceMs = median(&RaceRun::raceMs);
                c.processMs = median(&RaceRun::processMs);
                c.requests = median(&RaceRun::requests);
                c.adFiles = median(&RaceRun::adFiles);
                if (!list.empty()) {
                    const auto [lo, hi] = std::minmax_element(
                        list.begin(), list.end(), [](const RaceRun& x, const RaceRun& y) { return x.speed < y.speed; });
                    c.speedMin = lo->speed;
                    c.speedMax = hi->speed;
                }
                if (setup == kServedFresh) {
                    for (const RaceRun& r : list) servedFreshMs.push_back(r.processMs);
                }
            }
        }
        // The time reported is a process of setup (b): ./run's first start.
        state.SetIterationTime(Median(servedFreshMs) / 1000.0);
        if (g_figures.failures > 0) {
            g_figures.error = std::to_string(g_figures.failures) + " run(s) failed, first: " +
                              g_figures.failureNotes.front();
            state.SkipWithError(g_figures.error.c_str());
            break;
        }
    }
    g_figures.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    if (state.error_occurred()) return;
    for (int setup = 0; setup < kSetupCount; ++setup) {
        for (std::size_t s = 0; s < kSeeds.size(); ++s) {
            const Cell& c = g_figures.cells[setup][s];
            const std::string key = std::string(kSetupKeys[setup]) + "_s" + std::to_string(kSeeds[s]) + "_";
            state.counters[key + "x"] = c.speed;
            state.counters[key + "setup_ms"] = c.setupMs;
            state.counters[key + "race_ms"] = c.raceMs;
            state.counters[key + "process_ms"] = c.processMs;
            if (setup != kNoServer) {
                const double base = g_figures.cells[kNoServer][s].speed;
                state.counters[key + "vs_a"] = base > 0 ? c.speed / base : 0.0;
            }
        }
    }
}
BENCHMARK(BM_ServedHeadlessRace)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

double LoadAverage() {
    std::array<double, 3> load{};
    return getloadavg(load.data(), 1) == 1 ? load[0] : -1.0;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const double loadBefore = LoadAverage();
    const bool ran = benchmark::RunSpecifiedBenchmarks() > 0;
    const double loadAfter = LoadAverage();
    benchmark::Shutdown();
    if (!ran) return 0;  // filtered out
    const Figures& f = g_figures;
    if (!f.error.empty()) {
        std::printf("headline: served headless race -- ERROR: %s\n", f.error.c_str());
        for (const std::string& note : f.failureNotes) std::printf("  failed: %s\n", note.c_str());
        return 1;
    }
    std::printf("headline: headless autoplay race JSON speed (gameSeconds*1000/wallMilliseconds), median of %d runs "
                "each, goal >= %.0fx with the server:\n",
                kRuns, kGoalSpeed);
    int met = 0;
    for (std::size_t s = 0; s < kSeeds.size(); ++s) {
        const double a = f.cells[kNoServer][s].speed;
        const double b = f.cells[kServedFresh][s].speed;
        const double c = f.cells[kServedWarm][s].speed;
        met += (b >= kGoalSpeed) + (c >= kGoalSpeed);
        std::printf("headline:   seed %d: (a) no server %.0fx | (b) server, fresh data %.0fx = %.2f of (a)%s | "
                    "(c) server, warm data %.0fx = %.2f of (a)%s\n",
                    kSeeds[s], a, b, a > 0 ? b / a : 0.0, b >= kGoalSpeed ? " (goal met)" : "", c,
                    a > 0 ? c / a : 0.0, c >= kGoalSpeed ? " (goal met)" : "");
    }
    std::printf("headline:   goal >= %.0fx met by %d of %zu served figures\n", kGoalSpeed, met, 2 * kSeeds.size());
    std::printf("%-26s %4s %18s %9s %9s %11s %9s %9s\n", "setup", "seed", "JSON x (min..max)", "setup ms", "race ms",
                "process ms", "requests", "ad files");
    for (int setup = 0; setup < kSetupCount; ++setup) {
        for (std::size_t s = 0; s < kSeeds.size(); ++s) {
            const Cell& c = f.cells[setup][s];
            char speed[40];
            std::snprintf(speed, sizeof speed, "%.0f (%.0f..%.0f)", c.speed, c.speedMin, c.speedMax);
            std::printf("%-26s %4d %18s %9.1f %9.1f %11.1f %9.0f %9.0f\n", kSetupNames[setup], kSeeds[s], speed,
                        c.setupMs, c.raceMs, c.processMs, c.requests, c.adFiles);
        }
    }
    std::printf("process ms: fork to exit; requests, ad files: the server's log per run (medians); %.1f s in all\n",
                f.seconds);
    std::printf("machine load (1-minute average): %.1f before, %.1f after, on %ld processors\n", loadBefore,
                loadAfter, sysconf(_SC_NPROCESSORS_ONLN));
    return 0;
}
