// Cost of the frame loop per component: 10,000 components that each have an
// every-frame hook. Goal: at most 10 ns per call, no allocation per frame.
#include <cstdio>

#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "core/world.h"

namespace {

// Steps a world of 10,000 small components and reports time and heap calls per hook call. The
// benchmark function leaves allocations per frame in a global, the reporter derives nanoseconds
// per call from the finished run, and main prints both, so its summary must follow the run.
struct Spinner : kiln::Component {
    float angle = 0.0f;
    void OnFrame() override { angle += world().time().deltaTime * 90.0f; }
};

constexpr int kComponents = 10000;
double g_nsPerCall = 0.0;
double g_allocsPerFrame = 0.0;

void BM_FrameLoop(benchmark::State& state) {
    kiln::World world;
    for (int i = 0; i < kComponents; ++i) world.Create("spinner").Add<Spinner>();
    for (int i = 0; i < 10; ++i) world.Step(1.0 / 60);  // past first frames and warm-up
    long frames = 0;
    const long allocsBefore = bench_alloc::count.load();
    for (auto _ : state) {
        world.Step(1.0 / 60);
        ++frames;
    }
    // Read before the counters below are filled, since inserting into that map allocates too.
    const long allocs = bench_alloc::count.load() - allocsBefore;
    state.SetItemsProcessed(state.iterations() * kComponents);
    g_allocsPerFrame = frames ? static_cast<double>(allocs) / frames : 0.0;
    state.counters["allocs_per_frame"] = g_allocsPerFrame;
    // Inverting the rate gives seconds per call: 50 us a frame over 10,000 components is 5 ns.
    state.counters["ns_per_call"] =
        benchmark::Counter(static_cast<double>(kComponents), benchmark::Counter::kIsIterationInvariantRate |
                                                                 benchmark::Counter::kInvert);
}
// The reporter's conversion relies on this unit; change both together.
BENCHMARK(BM_FrameLoop)->Unit(benchmark::kMicrosecond);

class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            // Time per iteration is one frame, so 50 us * 1000 / 10,000 gives 5 ns. A later run
            // overwrites an earlier one.
            g_nsPerCall = r.GetAdjustedRealTime() * 1000.0 / kComponents;  // time unit is microseconds
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("headline: frame loop %.2f ns per every-frame call with %d components, %.1f allocations per frame "
                "(goal: <= 10 ns per call, 0 allocations per frame)\n",
                g_nsPerCall, kComponents, g_allocsPerFrame);
    return 0;
}
