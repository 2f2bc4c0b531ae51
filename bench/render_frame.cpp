// Cost of one whole race frame (update and render) at 1280x720 offscreen
// with the race content the window shows (hills, racers, clouds, markers,
// UI text), against clearing and presenting an empty frame in the same run.
// Goal: a race frame within 4 ms of one core.
// And the render alone of the same race frame, ours against SDL2's software
// renderer (every triangle through SDL_RenderGeometry on a software renderer
// and surface of the same size), at three screen sizes, frame by frame in
// the same run. Goal: ours <= 0.5 x SDL's time at every size.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <utility>

#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "core/entity.h"
#include "core/world.h"
#include "game/baked/shipped_art.h"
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
    RegisterShippedArt(kiln::TextureRegistry::Shared());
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
    // Read before the counters below: their first insertion allocates.
    const long made = bench_alloc::count.load() - before;
    g_worstMs = worst;
    state.counters["worst_frame_ms"] = worst;
    g_raceAllocs = frames ? static_cast<double>(made) / static_cast<double>(frames) : 0.0;
    state.counters["allocs_per_frame"] = g_raceAllocs;
    state.counters["entities"] = static_cast<double>(world.entityCount());
    state.counters["draw_calls"] = render.backend().drawCalls();
    world.RemoveService(render);
    world.RemoveService(ui);
}
// A fixed count of frames (10 s of race from the same start) so that every
// run measures the same stretch of the race.
BENCHMARK(BM_RaceFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(600);

struct Beside {
    double oursMs = 0.0, sdlMs = 0.0, differingPercent = 0.0;
};
std::map<std::pair<int, int>, Beside> g_beside;

// The race as the window shows it, rendered by two services in turn: ours
// and SDL's software renderer alone. The world steps without a renderer of
// its own; each service draws the frame it stepped to.
void BM_RenderBesideSdlSoftware(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    RegisterShippedArt(kiln::TextureRegistry::Shared());
    kiln::RenderService ours(kiln::RenderConfig{.width = w, .height = h, .offscreen = true});
    kiln::RenderService sdl(kiln::RenderConfig{.width = w, .height = h, .offscreen = true, .directFill = false});
    sdl.simulatesParticles = false;
    ProgramOptions options;
    options.race = true;
    options.autoplay = true;
    options.seed = 7;
    options.dataDir = "/tmp/sg_bench_render_frame";
    std::unique_ptr<WindowContent> content = MakeWindowContent(options);
    kiln::World& world = content->world();
    kiln::ScriptedInput input;
    kiln::UiService ui(&ours);
    kiln::UiService sdlUi(&sdl);
    world.AddService(input);
    world.AddService(ui);
    auto frame = [&](double* oursMs, double* sdlMs) {
        world.Step(kFrame);
        const double a = ThreadCpuMs();
        ours.Render(world);
        const double b = ThreadCpuMs();
        sdl.Render(world);
        const double c = ThreadCpuMs();
        if (oursMs) *oursMs += b - a;
        if (sdlMs) *sdlMs += c - b;
    };
    frame(nullptr, nullptr);
    content->Start();
    for (int i = 0; i < 180; ++i) frame(nullptr, nullptr);  // into the race, every texture uploaded
    double oursMs = 0.0, sdlMs = 0.0;
    long frames = 0;
    for (auto _ : state) {
        frame(&oursMs, &sdlMs);
        ++frames;
    }
    // The two pictures of the last frame: the same scene, apart from
    // rounding at triangle edges and in texture filtering.
    const kiln::PixelImage a = ours.ReadFrame(), b = sdl.ReadFrame();
    long differing = 0;
    for (size_t i = 0; i + 3 < a.rgba.size() && a.rgba.size() == b.rgba.size(); i += 4) {
        bool off = false;
        for (size_t c = 0; c < 3; ++c) off = off || std::abs(int{a.rgba[i + c]} - int{b.rgba[i + c]}) > 16;
        differing += off;
    }
    Beside& r = g_beside[{w, h}];
    r.differingPercent = a.rgba.empty() ? 100.0 : 100.0 * static_cast<double>(differing) / (a.rgba.size() / 4.0);
    state.counters["differing_pixels_pct"] = r.differingPercent;
    r.oursMs = frames ? oursMs / static_cast<double>(frames) : 0.0;
    r.sdlMs = frames ? sdlMs / static_cast<double>(frames) : 0.0;
    state.counters["ours_ms"] = r.oursMs;
    state.counters["sdl_software_ms"] = r.sdlMs;
    state.counters["ratio"] = r.sdlMs > 0.0 ? r.oursMs / r.sdlMs : 0.0;
    world.RemoveService(ui);
}
BENCHMARK(BM_RenderBesideSdlSoftware)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Args({2560, 1440})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(300);

class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            const double ms = r.GetAdjustedCPUTime();  // time unit is milliseconds
            if (r.benchmark_name().find("Beside") != std::string::npos) continue;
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
        "slowest of the first 3 s of race %.2f ms), empty frame %.2f ms, %g allocations per race frame "
        "(goal: race frame <= 4 ms of one core, no allocation per frame)\n",
        g_raceMs, g_worstMs, g_worstStartMs, g_emptyMs, g_raceAllocs);
    for (const auto& [size, r] : g_beside) {
        std::printf("headline: render of the race frame at %dx%d: ours %.2f ms, SDL software renderer %.2f ms, "
                    "%.2f x (goal: <= 0.5 x at every size); %.2f %% of the pixels differ by more than 16\n",
                    size.first, size.second, r.oursMs, r.sdlMs, r.sdlMs > 0.0 ? r.oursMs / r.sdlMs : 0.0,
                    r.differingPercent);
    }
    return 0;
}
