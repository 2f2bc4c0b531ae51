// Cold start of the game against the platform's own: the game run to its
// first rendered race frame (--race --screenshot F --screenshot-at 0) and a
// minimal SDL program (startup_baseline: a 1280x720 window with an
// accelerated renderer and vsync, one cleared frame), each started as a
// process, in turns, several times, on the same display (a virtual one from
// xvfb-run when there is none). Wall time from fork to exit and the
// process's peak resident memory (ru_maxrss). Medians are reported, with the
// fastest and slowest run and the machine's load average: the two programs
// alternate, so load that comes and goes hits both alike.
// Goal: game <= 1.2 x the baseline's time and <= baseline + 20 MB.
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

// Starts of each program: this machine's speed drifts by half within
// minutes, and a median of nine moved the ratio by a tenth between runs.
constexpr int kRuns = 25;

struct Run {
    double ms = 0.0;
    double peakMb = 0.0;
    bool ok = false;
};

Run Start(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto begin = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, 1);
        dup2(devNull, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    Run run;
    if (pid < 0) return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

struct Figures {
    double gameMs = 0, baseMs = 0, gameMb = 0, baseMb = 0;
    double gameMinMs = 0, gameMaxMs = 0, baseMinMs = 0, baseMaxMs = 0;
    int failures = 0;
} g_figures;

// The 1-minute load average, or -1 when it cannot be read.
double LoadAverage() {
    std::array<double, 3> load{};
    return getloadavg(load.data(), 1) == 1 ? load[0] : -1.0;
}

void BM_StartToFirstRaceFrame(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("sg_startup_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string shot = (dir / "first.png").string();
    const std::vector<std::string> game = {SG_GAME_PATH, "--race", "--screenshot", shot, "--screenshot-at", "0",
                                           "--data-dir", (dir / "data").string()};
    const std::vector<std::string> baseline = {SG_BASELINE_PATH};
    for (auto _ : state) {
        // One untimed run of each: the files are in the page cache for both.
        Start(game);
        Start(baseline);
        std::vector<double> gameMs, baseMs, gameMb, baseMb;
        for (int i = 0; i < kRuns; ++i) {
            std::filesystem::remove(shot);
            const Run g = Start(game);
            const Run b = Start(baseline);
            if (!g.ok || !b.ok || !std::filesystem::exists(shot)) ++g_figures.failures;
            gameMs.push_back(g.ms);
            gameMb.push_back(g.peakMb);
            baseMs.push_back(b.ms);
            baseMb.push_back(b.peakMb);
        }
        g_figures.gameMs = Median(gameMs);
        g_figures.baseMs = Median(baseMs);
        g_figures.gameMinMs = *std::min_element(gameMs.begin(), gameMs.end());
        g_figures.gameMaxMs = *std::max_element(gameMs.begin(), gameMs.end());
        g_figures.baseMinMs = *std::min_element(baseMs.begin(), baseMs.end());
        g_figures.baseMaxMs = *std::max_element(baseMs.begin(), baseMs.end());
        g_figures.gameMb = Median(gameMb);
        g_figures.baseMb = Median(baseMb);
        state.SetIterationTime(g_figures.gameMs / 1000.0);
    }
    state.counters["game_ms"] = g_figures.gameMs;
    state.counters["baseline_ms"] = g_figures.baseMs;
    state.counters["time_ratio"] = g_figures.baseMs > 0 ? g_figures.gameMs / g_figures.baseMs : 0.0;
    state.counters["game_MB"] = g_figures.gameMb;
    state.counters["baseline_MB"] = g_figures.baseMb;
    state.counters["extra_MB"] = g_figures.gameMb - g_figures.baseMb;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StartToFirstRaceFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

}  // namespace

int main(int argc, char** argv) {
    // Without a display, both programs run on one virtual display: this
    // benchmark starts again under xvfb-run.
    if (!HasDisplay() && !std::getenv("SG_STARTUP_UNDER_XVFB")) {
        setenv("SG_STARTUP_UNDER_XVFB", "1", 1);
        std::vector<char*> args = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                                   const_cast<char*>("-screen 0 1280x720x24")};
        for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
        args.push_back(nullptr);
        execvp("xvfb-run", args.data());
        std::perror("startup benchmark: xvfb-run");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    const double loadBefore = LoadAverage();
    benchmark::RunSpecifiedBenchmarks();
    const double loadAfter = LoadAverage();
    benchmark::Shutdown();
    const Figures& f = g_figures;
    std::printf("headline: start-up to the first rendered race frame, median of %d runs each: game %.0f ms "
                "(%.0f..%.0f), minimal SDL program %.0f ms (%.0f..%.0f), %.2f x (goal: <= 1.2 x)\n",
                kRuns, f.gameMs, f.gameMinMs, f.gameMaxMs, f.baseMs, f.baseMinMs, f.baseMaxMs,
                f.baseMs > 0 ? f.gameMs / f.baseMs : 0.0);
    std::printf("headline: peak memory: game %.1f MB, minimal SDL program %.1f MB, %+.1f MB (goal: <= +20 MB)%s\n",
                f.gameMb, f.baseMb, f.gameMb - f.baseMb,
                f.failures ? " -- SOME RUNS FAILED, figures are not valid" : "");
    std::printf("machine load (1-minute average): %.1f before, %.1f after, on %ld processors\n", loadBefore,
                loadAfter, sysconf(_SC_NPROCESSORS_ONLN));
    return 0;
}
