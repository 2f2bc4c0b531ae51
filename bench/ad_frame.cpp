// One frame of the ad layer once the wrapper has started: the ad network
// stand-in polled, its test ads kept in step and laid out by the UI, while a
// banner is shown, and while a rewarded video counts down. Goal: no
// allocation per frame (malloc, calloc, realloc and new all counted); the
// countdown's text changes once a second and may allocate then.
#include <cstdio>

#include <benchmark/benchmark.h>

#include "core/world.h"
#include "framework/shared_utils.h"
#include "heap_counter.h"
#include "input/input.h"
#include "input/scripted_input.h"
#include "mediation/vantor.h"
#include "mediation/vantor_settings.h"
#include "services/ad_network.h"
#include "services/screen.h"
#include "storage/data_folder.h"
#include "storage/preference_store.h"
#include "ui/ui_service.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Results {
    double usPerFrame = 0.0;
    double allocsPerFrame = 0.0;
    long frames = 0;
    float secondsCounted = 0.0f;  // shows the countdown really ran
};
Results g_banner, g_video;

struct Ads {
    kiln::World world;
    kiln::ScriptedInput input;
    kiln::UiService ui;
    kiln::AdNetwork network;
    Vantor* vantor = nullptr;

    Ads() {
        kiln::Screen::width = 1280;
        kiln::Screen::height = 720;
        kiln::Input::Reset();
        ui.SetScreenSize({1280.0f, 720.0f});
        network.settings().fillDelaySeconds = 0.1f;
        // Longer than any run of the benchmark: the countdown never ends.
        network.settings().rewardedVideoSeconds = 36000.0f;
        VantorSettings::Instance().MEDKEY_Google = "bench-key";
        world.AddService(input);
        world.AddService(ui);
        world.AddService(network);
        vantor = &world.Create("Vantor").Add<Vantor>();
        vantor->StartMediation();
        for (int i = 0; i < 60; ++i) world.Step(kFrame);
        vantor->ShowBanner();
        for (int i = 0; i < 60; ++i) world.Step(kFrame);
    }
    ~Ads() {
        world.RemoveService(network);
        world.RemoveService(ui);
        world.RemoveService(input);
    }
};

void Measure(benchmark::State& state, Ads& ads, Results& out) {
    long frames = 0;
    const long before = bench_heap::count.load();
    for (auto _ : state) {
        ads.world.Step(kFrame);
        ++frames;
    }
    const long allocs = bench_heap::count.load() - before;
    out.frames = frames;
    out.allocsPerFrame = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
    state.counters["allocs_per_frame"] = out.allocsPerFrame;
    state.counters["us_per_frame"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_AdFrameBannerShown(benchmark::State& state) {
    Ads ads;
    if (!ads.network.banner().visible) state.SkipWithError("the banner is not shown");
    Measure(state, ads, g_banner);
}
BENCHMARK(BM_AdFrameBannerShown)->Unit(benchmark::kMicrosecond);

void BM_AdFrameRewardedVideoRunning(benchmark::State& state) {
    Ads ads;
    ads.vantor->ShowRewardedVideo();
    for (int i = 0; i < 60; ++i) ads.world.Step(kFrame);
    if (!ads.network.rewardedVideoShowing()) state.SkipWithError("the video is not showing");
    const float leftBefore = ads.network.rewardedSecondsLeft();
    Measure(state, ads, g_video);
    g_video.secondsCounted = leftBefore - ads.network.rewardedSecondsLeft();
}
BENCHMARK(BM_AdFrameRewardedVideoRunning)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    kiln::SetPersistentDataPath("/tmp/sandglide-bench-ad-frame");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("ad frame: heap calls per frame with a banner shown %.3f over %ld frames, with a rewarded video "
                "counting down %.3f over %ld frames, %.0f s counted, its text changing every second (goal: 0)\n",
                g_banner.allocsPerFrame, g_banner.frames, g_video.allocsPerFrame, g_video.frames,
                g_video.secondsCounted);
    return 0;
}
