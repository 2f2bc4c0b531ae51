// Cost of one whole race frame with the five racers on a 22-hill track:
// every component's update, the physics steps and the render offscreen at
// 1280x720 with the race UI. Goals: at most 4 ms of one core per frame, and
// no heap allocation in the 600 frames after the race's first second
// (malloc, calloc, realloc and operator new all counted). The same frames
// without the render show how it splits.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include <memory>

#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "core/world.h"
#include "framework/save_data.h"
#include "game/art/generated_art.h"
#include "game/race_session.h"
#include "input/scripted_input.h"
#include "race/ball_manager.h"
#include "race/dunes_manager.h"
#include "render/render_backend.h"
#include "render/render_service.h"
#include "render/texture_registry.h"
#include "storage/data_folder.h"
#include "ui/ui_service.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
// One second into the race: every racer started, every texture and glyph
// atlas painted.
constexpr int kWarmUpFrames = 60;
constexpr int kMeasuredFrames = 600;

double g_frameMs = 0.0, g_updateMs = 0.0, g_allocsPerFrame = 0.0, g_worstAllocs = 0.0;
// Frames of the measured stretch in which something reached the heap.
long g_framesWithAllocs = 0, g_frames = 0;
int g_hills = 0, g_racers = 0;

// Called once the race runs: a place for a debugger to start watching
// allocations from.
[[gnu::noinline]] void SteadyStateBegins() { asm volatile(""); }

// range(0): 1 renders the frame, 0 leaves the render out (update and physics
// only, to show how the frame splits).
void BM_RaceFrame(benchmark::State& state) {
    const bool rendered = state.range(0) != 0;
    kiln::SetPersistentDataPath("/tmp/sg_bench_race_frame");
    RegisterGeneratedArt(kiln::TextureRegistry::Shared());
    kiln::RenderService render(kiln::RenderConfig{.width = 1280, .height = 720, .offscreen = true});
    SaveData::Instance = std::make_shared<SaveData>();
    SaveData::Instance->Level = 22;
    {
        RaceSession session(7);
        session.EnableAutoplay();
        kiln::World& world = session.world();
        kiln::ScriptedInput input;
        kiln::UiService ui(&render);
        world.AddService(input);
        world.AddService(ui);
        if (rendered) world.AddService(render);
        world.Step(kFrame);
        session.StartPlayer();
        for (int i = 0; i < kWarmUpFrames; ++i) world.Step(kFrame);

        SteadyStateBegins();
        long frames = 0, worst = 0, framesWithAllocs = 0;
        const long before = bench_alloc::count.load();
        for (auto _ : state) {
            const long at = bench_alloc::count.load();
            world.Step(kFrame);
            const long made = bench_alloc::count.load() - at;
            worst = std::max(worst, made);
            framesWithAllocs += made > 0;
            ++frames;
        }
        const double allocs =
            frames ? static_cast<double>(bench_alloc::count.load() - before) / static_cast<double>(frames) : 0.0;
        state.counters["allocs_per_frame"] = allocs;
        state.counters["most_allocs_in_a_frame"] = static_cast<double>(worst);
        if (rendered) {
            g_allocsPerFrame = allocs;
            g_worstAllocs = static_cast<double>(worst);
            g_framesWithAllocs = framesWithAllocs;
            g_frames = frames;
            g_hills = DunesManager::instance ? DunesManager::instance->LevelLength : 0;
            g_racers = static_cast<int>(world.FindAll<BallManager>(true).size());
            state.counters["hills"] = g_hills;
            state.counters["racers"] = g_racers;
            state.counters["draw_calls"] = render.backend().drawCalls();
            world.RemoveService(render);
        }
        world.RemoveService(ui);
        world.RemoveService(input);
    }
    SaveData::Instance.reset();
}
// A fixed stretch of the race (10 s from the same start), so every run
// measures the same frames.
BENCHMARK(BM_RaceFrame)->Arg(1)->Arg(0)->ArgName("rendered")->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(kMeasuredFrames);

class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            const bool rendered = r.benchmark_name().find("rendered:1") != std::string::npos;
            (rendered ? g_frameMs : g_updateMs) = r.GetAdjustedCPUTime();  // milliseconds
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("headline: race frame %.2f ms of CPU with %d racers on %d hills (update, physics, render 1280x720 "
                "offscreen; %.2f ms of it without the render), %.2f allocations per frame, at most %.0f in one frame, "
                "%ld of %ld frames without any, counted through malloc, calloc, realloc and new from the race's second "
                "second on (goals: <= 4 ms of one core, 0 allocations)\n",
                g_frameMs, g_racers, g_hills, g_updateMs, g_allocsPerFrame, g_worstAllocs, g_frames - g_framesWithAllocs,
                g_frames);
    return 0;
}
