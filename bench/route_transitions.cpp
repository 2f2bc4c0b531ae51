// The two transitions of the route a player waits for, offscreen at
// 1280x720 with the UI: splash to main menu, and main menu (Play) to the
// first race frame.
//
// Work: the thread CPU time of the frames that do the transition's work.
// Splash to menu: the splash scene and its first frame, the frame at whose
// end "GamePlay" is built, and that scene's first frame. Menu to race: the
// frame whose fade completion shows the race panel (the level flow starts)
// and the race's first frame. The other frames of a phase (the splash's
// wait, the fades) only move the fader; they are not summed, but the
// longest of them is reported, and so is the longest frame of the start
// counter after the race's first frame: work pushed into those frames
// shows there as a stutter.
//
// A player's launch starts with nothing loaded, so the headline is the cold
// run: each cold run is a fresh process (forked before anything is loaded).
// The warm runs (Google Benchmark's iterations in this process) are what a
// later visit costs. Goal: <= 50 ms of work each, cold.
//
// SG_ROUTE_RUNS=N sets the number of runs of each kind (5).
// SG_ROUTE_TRACE=1 prints each run's frames; SG_ROUTE_DUMP=play:1,... dumps
// those uncounted frames under callgrind. Under callgrind each counted
// frame is dumped on its own (cold runs into their child's file).
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

#include "core/world.h"
#include "framework/fade_system.h"
#include "framework/game_manager.h"
#include "framework/save_data.h"
#include "game/ad_services.h"
#include "game/baked/shipped_art.h"
#include "game/game_route.h"
#include "input/input.h"
#include "input/scripted_input.h"
#include "menus/lumo_gameplay.h"
#include "menus/lumo_main_menu.h"
#include "render/render_service.h"
#include "render/texture_registry.h"
#include "storage/data_folder.h"
#include "storage/preference_store.h"
#include "ui/ui_service.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
// The start counter runs "3", "2", "1", "GO": watched for stutters.
constexpr int kCounterFrames = 5 * 60;

// Runs of each kind: 5, or SG_ROUTE_RUNS (1 under callgrind saves minutes).
int Runs() {
    const char* env = std::getenv("SG_ROUTE_RUNS");
    const int n = env ? std::atoi(env) : 5;
    return n > 0 ? n : 5;
}

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// One run of the route; plain numbers so that a child process can hand it
// back through a pipe.
struct RouteRun {
    double splashWorkMs = 0.0;
    double splashFramesMs[3] = {0.0, 0.0, 0.0};  // splash, the build, GamePlay's first frame
    double splashLongestOtherMs = 0.0;
    int splashFrames = 0;
    // From the splash's request for GamePlay (its fade-out) to the settled menu.
    int requestFrames = 0;
    double requestMs = 0.0;
    double requestLongestMs = 0.0;
    double playWorkMs = 0.0;
    double playFramesMs[2] = {0.0, 0.0};  // the race panel, the race's first frame
    double playLongestOtherMs = 0.0;
    int playFrames = 0;
    double playAllMs = 0.0;  // every frame from Play to the race's first frame
    double counterLongestMs = 0.0;
};

bool Tracing() {
    static const bool on = std::getenv("SG_ROUTE_TRACE") != nullptr;
    return on;
}

// An uncounted frame: traced when longer than a sixtieth of a second, and
// dumped under callgrind when SG_ROUTE_DUMP names it ("play:1,counter:17").
void OtherFrame(const char* phase, int frame, double ms) {
    if (Tracing() && ms > 1e3 * kFrame) std::printf("  long %s frame %d: %.2f ms\n", phase, frame, ms);
    static const std::string dump = std::string(",") + (std::getenv("SG_ROUTE_DUMP") ? std::getenv("SG_ROUTE_DUMP") : "") + ",";
    const std::string name = std::string(phase) + ":" + std::to_string(frame);
    if (dump.find("," + name + ",") != std::string::npos) {
        CALLGRIND_DUMP_STATS_AT(name.c_str());
    }
}

bool MenuSettled() {
    const FadeSystem* fade = FadeSystem::Instance;
    return Lumo_MainMenu::instance && Lumo_MainMenu::instance->isActiveAndEnabled() && !(fade && fade->fading());
}

bool Racing() { return Lumo_GamePlay::instance && Lumo_GamePlay::instance->isActiveAndEnabled(); }

RouteRun RunRoute() {
    kiln::PreferenceStore::ResetCurrent();
    kiln::PreferenceStore::Current().SetInt("ConsentGiven", 1);  // a returning player
    SaveData::Instance.reset();
    GameManager::ResetForTests();
    kiln::Input::Reset();
    RouteRun run;
    kiln::RenderService render(kiln::RenderConfig{.width = 1280, .height = 720, .offscreen = true});
    kiln::ScriptedInput input;
    kiln::UiService ui(&render);
    CALLGRIND_ZERO_STATS;
    double t0 = ThreadCpuMs();
    GameRoute route(7);
    kiln::World& world = route.world();
    world.AddService(input);
    world.AddService(ui);
    world.AddService(render);
    route.EnableRaceAutoplay();
    const auto step = [&] {
        CALLGRIND_ZERO_STATS;
        t0 = ThreadCpuMs();
        world.Step(kFrame);
        route.AfterFrame();
        return ThreadCpuMs() - t0;
    };
    world.Step(kFrame);
    route.AfterFrame();
    run.splashFramesMs[0] = ThreadCpuMs() - t0;
    CALLGRIND_DUMP_STATS_AT("splash: the splash scene and its first frame");
    run.splashFrames = 1;
    int counted = 0;  // GamePlay frames counted so far
    while (!MenuSettled() && run.splashFrames < 2000) {
        const std::string before = world.activeScene();
        const double ms = step();
        ++run.splashFrames;
        if (run.requestFrames > 0 || (FadeSystem::Instance && FadeSystem::Instance->sceneLoadAhead()) ||
            world.activeScene() != before) {
            ++run.requestFrames;
            run.requestMs += ms;
            run.requestLongestMs = std::max(run.requestLongestMs, ms);
        }
        if (counted == 0 && world.activeScene() != before) {
            run.splashFramesMs[1] = ms;
            CALLGRIND_DUMP_STATS_AT("splash: the frame that builds GamePlay");
            counted = 1;
        } else if (counted == 1) {
            run.splashFramesMs[2] = ms;
            CALLGRIND_DUMP_STATS_AT("splash: GamePlay's first frame");
            counted = 2;
        } else {
            run.splashLongestOtherMs = std::max(run.splashLongestOtherMs, ms);
            OtherFrame("splash", run.splashFrames, ms);
        }
    }
    run.splashWorkMs = run.splashFramesMs[0] + run.splashFramesMs[1] + run.splashFramesMs[2];

    Lumo_MainMenu::instance->PlayGame();
    counted = 0;
    while (counted < 2 && run.playFrames < 2000) {
        const bool racing = Racing();
        const double ms = step();
        ++run.playFrames;
        run.playAllMs += ms;
        if (counted == 0 && !racing && Racing()) {
            run.playFramesMs[0] = ms;
            CALLGRIND_DUMP_STATS_AT("play: the frame that shows the race panel");
            counted = 1;
        } else if (counted == 1) {
            run.playFramesMs[1] = ms;
            CALLGRIND_DUMP_STATS_AT("play: the race's first frame");
            counted = 2;
        } else {
            run.playLongestOtherMs = std::max(run.playLongestOtherMs, ms);
            OtherFrame("play", run.playFrames, ms);
        }
    }
    run.playWorkMs = run.playFramesMs[0] + run.playFramesMs[1];
    for (int i = 0; i < kCounterFrames; ++i) {
        const double ms = step();
        run.counterLongestMs = std::max(run.counterLongestMs, ms);
        OtherFrame("counter", i + 1, ms);
    }
    CALLGRIND_ZERO_STATS;

    if (Tracing()) {
        std::printf(
            "  splash %.2f + build %.2f + GamePlay's first frame %.2f ms (longest other of %d frames %.2f); "
            "race panel %.2f + race's first frame %.2f ms (longest other of %d frames %.2f); longest counter frame %.2f\n",
            run.splashFramesMs[0], run.splashFramesMs[1], run.splashFramesMs[2], run.splashFrames - 3,
            run.splashLongestOtherMs, run.playFramesMs[0], run.playFramesMs[1], run.playFrames - 2,
            run.playLongestOtherMs, run.counterLongestMs);
    }
    world.RemoveService(render);
    world.RemoveService(ui);
    world.RemoveService(input);
    return run;
}

std::vector<RouteRun> g_warm;

void BM_RouteTransitionsWarm(benchmark::State& state) {
    for (auto _ : state) {
        const RouteRun run = RunRoute();
        g_warm.push_back(run);
        state.SetIterationTime((run.splashWorkMs + run.playWorkMs) / 1e3);
    }
    state.counters["splash_to_menu_ms"] = g_warm.back().splashWorkMs;
    state.counters["menu_to_race_ms"] = g_warm.back().playWorkMs;
}

// One cold run in a child process, before this process has loaded anything.
bool ColdRun(RouteRun& out) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        close(fds[0]);
        const RouteRun run = RunRoute();
        const bool written = write(fds[1], &run, sizeof run) == static_cast<ssize_t>(sizeof run);
        std::fflush(stdout);
        _exit(written ? 0 : 1);
    }
    close(fds[1]);
    const bool read_ = read(fds[0], &out, sizeof out) == static_cast<ssize_t>(sizeof out);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return read_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

template <typename Field>
double Median(const std::vector<RouteRun>& runs, Field field) {
    std::vector<double> v;
    for (const RouteRun& r : runs) v.push_back(field(r));
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

template <typename Field>
double Max(const std::vector<RouteRun>& runs, Field field) {
    double m = 0.0;
    for (const RouteRun& r : runs) m = std::max(m, field(r));
    return m;
}

void Report(const char* what, const std::vector<RouteRun>& runs) {
    if (runs.empty()) return;
    const RouteRun& r = runs.front();
    auto med = [&](auto f) { return Median(runs, f); };
    auto max = [&](auto f) { return Max(runs, f); };
    std::printf(
        "%s, median of %zu:\n"
        "  splash to main menu %.1f ms of work (splash %.1f + build %.1f + GamePlay's first frame %.1f); "
        "from the splash's request to the settled menu %d frames, %.1f ms in all, longest %.1f; "
        "longest uncounted frame of the splash phase (%d frames) %.1f\n"
        "  main menu to the first race frame %.1f ms of work (race panel %.1f + race's first frame %.1f); "
        "from Play %d frames, %.1f ms in all, longest uncounted %.1f; longest start counter frame %.1f\n",
        what, runs.size(), med([](const RouteRun& x) { return x.splashWorkMs; }),
        med([](const RouteRun& x) { return x.splashFramesMs[0]; }),
        med([](const RouteRun& x) { return x.splashFramesMs[1]; }),
        med([](const RouteRun& x) { return x.splashFramesMs[2]; }), r.requestFrames,
        med([](const RouteRun& x) { return x.requestMs; }), max([](const RouteRun& x) { return x.requestLongestMs; }),
        r.splashFrames, max([](const RouteRun& x) { return x.splashLongestOtherMs; }),
        med([](const RouteRun& x) { return x.playWorkMs; }), med([](const RouteRun& x) { return x.playFramesMs[0]; }),
        med([](const RouteRun& x) { return x.playFramesMs[1]; }), r.playFrames,
        med([](const RouteRun& x) { return x.playAllMs; }), max([](const RouteRun& x) { return x.playLongestOtherMs; }),
        max([](const RouteRun& x) { return x.counterLongestMs; }));
}

}  // namespace

int main(int argc, char** argv) {
    kiln::SetPersistentDataPath("/tmp/sg_bench_route");
    RegisterShippedArt(kiln::TextureRegistry::Shared());
    // The consent, analytics and house-ad templates the program registers.
    RegisterKitTemplates();
    const int runs = Runs();
    std::vector<RouteRun> cold;
    for (int i = 0; i < runs; ++i) {
        RouteRun run;
        if (ColdRun(run)) cold.push_back(run);
    }
    benchmark::RegisterBenchmark("BM_RouteTransitionsWarm", BM_RouteTransitionsWarm)
        ->UseManualTime()
        ->Iterations(runs)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf(
        "counted: thread CPU time of the frames that build and start the scene or panel (the splash scene's first "
        "frame, the frame that builds GamePlay and its first frame; the frame that shows the race panel and the "
        "race's first frame); the splash's wait and the fades are not summed into the work, but every frame from "
        "the request on is summed beside it and the longest is shown; 1280x720 offscreen with the UI\n");
    Report("warm runs (this process, a later visit)", g_warm);
    Report("cold runs (a fresh process each, the player's launch)", cold);
    std::printf(
        "headline: splash to main menu %.1f ms of work (longest frame from the request %.1f), main menu to the "
        "first race frame %.1f ms of work (longest frame from Play %.1f); cold, median of %zu fresh processes; "
        "goal <= 50 ms of work each\n",
        Median(cold, [](const RouteRun& x) { return x.splashWorkMs; }),
        Max(cold, [](const RouteRun& x) { return x.requestLongestMs; }),
        Median(cold, [](const RouteRun& x) { return x.playWorkMs; }),
        Max(cold, [](const RouteRun& x) { return std::max({x.playLongestOtherMs, x.playFramesMs[0], x.playFramesMs[1]}); }),
        cold.size());
    benchmark::Shutdown();
    return cold.size() == static_cast<size_t>(runs) ? 0 : 1;
}
