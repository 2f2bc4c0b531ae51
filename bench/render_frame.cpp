// Cost of one whole race frame (update and render) at 1280x720 offscreen
// with the race content the window shows (hills, racers, clouds, markers,
// UI text), against clearing and presenting an empty frame in the same run.
// Goal: a race frame within 4 ms of one core.
#include <algorithm>
#include <cstdio>
#include <ctime>

#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "core/entity.h"
#include "core/world.h"
#include "game/art/generated_art.h"
#include "game/window_content.h"
#include "input/input.h"
#include "input/scripted_input.h"
#include "render/camera.h"
#include "render/render_backend.h"
#include "render/render_service.h"
#include "render/texture_registry.h"
#include "ui/ui_service.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
double g_raceMs = 0.0, g_emptyMs = 0.0, g_raceAllocs = 0.0, g_worstMs = 0.0, g_worstStartMs = 0.0;

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

kiln::RenderConfig Offscreen() {
    return kiln::RenderConfig{.width = 1280, .height = 720, .offscreen = true};
}

void BM_EmptyFrame(benchmark::State& state) {
    kiln::RenderService render(Offscreen());
    kiln::World world;
    world.Create("Camera").Add<kiln::Camera>();
    world.AddService(render);
    for (int i = 0; i < 10; ++i) world.Step(kFrame);
    for (auto _ : state) world.Step(kFrame);
    world.RemoveService(render);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_RaceFrame(benchmark::State& state) {
    RegisterGeneratedArt(kiln::TextureRegistry::Shared());
    kiln::RenderService render(Offscreen());
    ProgramOptions options;
    options.race = true;
    options.autoplay = true;
    options.seed = 7;
    options.dataDir = "/tmp/sg_bench_render_frame";
    std::unique_ptr<WindowContent> content = MakeWindowContent(options);
    kiln::World& world = content->world();
    kiln::ScriptedInput input;
    kiln::UiService ui(&render);
    world.AddService(input);
    world.AddService(ui);
    world.AddService(render);
    // The first frame may paint and upload the textures; the race start
    // after it should not.
    world.Step(kFrame);
    content->Start();
    double worstStart = 0.0;
    // Into the race, with every texture painted and uploaded.
    for (int i = 0; i < 180; ++i) {
        const double start = ThreadCpuMs();
        world.Step(kFrame);
        worstStart = std::max(worstStart, ThreadCpuMs() - start);
    }
    g_worstStartMs = worstStart;
    state.counters["worst_start_ms"] = worstStart;
    long frames = 0;
    double worst = 0.0;
    const long before = bench_alloc::count.load();
    for (auto _ : state) {
        const double start = ThreadCpuMs();
        world.Step(kFrame);
        worst = std::max(worst, ThreadCpuMs() - start);
        ++frames;
    }
    g_worstMs = worst;
    state.counters["worst_frame_ms"] = worst;
    g_raceAllocs =
        frames ? static_cast<double>(bench_alloc::count.load() - before) / static_cast<double>(frames) : 0.0;
    state.counters["allocs_per_frame"] = g_raceAllocs;
    state.counters["entities"] = static_cast<double>(world.entityCount());
    state.counters["draw_calls"] = render.backend().drawCalls();
    world.RemoveService(render);
    world.RemoveService(ui);
}
// A fixed count of frames (10 s of race from the same start) so that every
// run measures the same stretch of the race.
BENCHMARK(BM_RaceFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(600);

class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            const double ms = r.GetAdjustedCPUTime();  // time unit is milliseconds
            if (r.benchmark_name().find("Race") != std::string::npos)
                g_raceMs = ms;
            else
                g_emptyMs = ms;
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf(
        "headline: race frame %.2f ms of CPU (update and render, 1280x720 offscreen; slowest %.2f ms, "
        "slowest of the first 3 s of race %.2f ms), empty frame %.2f ms, %.1f allocations per race frame "
        "(goal: race frame <= 4 ms of one core, no allocation per frame)\n",
        g_raceMs, g_worstMs, g_worstStartMs, g_emptyMs, g_raceAllocs);
    return 0;
}
