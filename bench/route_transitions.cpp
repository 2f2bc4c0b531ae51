// The two transitions of the route a player waits for, offscreen at
// 1280x720 with the UI: splash to main menu, and main menu (Play) to the
// first race frame. Counted as the thread CPU time of the frames that do
// the transition's work: the frame at whose end the scene is built and the
// scene's first frame; the frame whose fade completion shows the race panel
// (the level flow starts) and the race's first frame. The fades and the
// splash's wait are excluded (their frames only move the fader); the frames
// of the whole phase are reported beside. Goal: <= 50 ms of work each.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/world.h"
#include "framework/fade_system.h"
#include "framework/game_manager.h"
#include "framework/save_data.h"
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

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

struct Phase {
    double workMs = 0.0;
    int frames = 0;
};
std::vector<double> g_splashMs, g_playMs;
int g_splashFrames = 0, g_playFrames = 0;

bool MenuSettled() {
    const FadeSystem* fade = FadeSystem::Instance;
    return Lumo_MainMenu::instance && Lumo_MainMenu::instance->isActiveAndEnabled() && !(fade && fade->fading());
}

void BM_RouteTransitions(benchmark::State& state) {
    kiln::SetPersistentDataPath("/tmp/sg_bench_route");
    for (auto _ : state) {
        kiln::PreferenceStore::ResetCurrent();
        kiln::PreferenceStore::Current().SetInt("ConsentGiven", 1);  // a returning player
        SaveData::Instance.reset();
        GameManager::ResetForTests();
        kiln::Input::Reset();
        kiln::RenderService render(kiln::RenderConfig{.width = 1280, .height = 720, .offscreen = true});
        kiln::ScriptedInput input;
        kiln::UiService ui(&render);

        Phase splash, play;
        double t0 = ThreadCpuMs();
        GameRoute route(7);
        kiln::World& world = route.world();
        world.AddService(input);
        world.AddService(ui);
        world.AddService(render);
        route.EnableRaceAutoplay();
        world.Step(kFrame);
        route.AfterFrame();
        splash.workMs += ThreadCpuMs() - t0;  // splash scene and its first frame
        ++splash.frames;
        // The splash waits and fades; the frame that builds "GamePlay" and
        // the scene's first frame are the work.
        int counting = 0;
        while (!MenuSettled() && splash.frames < 2000) {
            const std::string before = world.activeScene();
            t0 = ThreadCpuMs();
            world.Step(kFrame);
            route.AfterFrame();
            const double ms = ThreadCpuMs() - t0;
            ++splash.frames;
            if (world.activeScene() != before) counting = 2;
            if (counting > 0) {
                splash.workMs += ms;
                --counting;
            }
        }
        Lumo_MainMenu::instance->PlayGame();
        counting = 0;
        while (play.frames < 2000) {
            const bool racing = Lumo_GamePlay::instance && Lumo_GamePlay::instance->isActiveAndEnabled();
            t0 = ThreadCpuMs();
            world.Step(kFrame);
            route.AfterFrame();
            const double ms = ThreadCpuMs() - t0;
            ++play.frames;
            if (!racing && Lumo_GamePlay::instance && Lumo_GamePlay::instance->isActiveAndEnabled()) counting = 2;
            if (counting > 0) {
                play.workMs += ms;
                if (--counting == 0) break;
            }
        }
        g_splashMs.push_back(splash.workMs);
        g_playMs.push_back(play.workMs);
        g_splashFrames = splash.frames;
        g_playFrames = play.frames;
        state.SetIterationTime((splash.workMs + play.workMs) / 1e3);
        world.RemoveService(render);
        world.RemoveService(ui);
        world.RemoveService(input);
    }
    state.counters["splash_to_menu_ms"] = g_splashMs.back();
    state.counters["menu_to_race_ms"] = g_playMs.back();
}
BENCHMARK(BM_RouteTransitions)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    RegisterShippedArt(kiln::TextureRegistry::Shared());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf(
        "headline: splash to main menu %.1f ms of work (%d frames in all, fades and the splash wait excluded); "
        "main menu to the first race frame %.1f ms of work (%d frames in all, the fade excluded); "
        "median of %zu runs, thread CPU time, 1280x720 offscreen with the UI; goal <= 50 ms each\n",
        Median(g_splashMs), g_splashFrames, Median(g_playMs), g_playFrames, g_splashMs.size());
    benchmark::Shutdown();
    return 0;
}
