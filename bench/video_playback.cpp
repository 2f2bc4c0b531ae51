// House-ad video playback: frames of a 60 Hz game loop while a clip plays
// into its texture, from opening the file to the end-of-clip event. Two
// clips: the bundled sample (160x96, 12 fps) and a 1280x720 30 fps clip
// encoded at start-up, to show that a clip far larger than the house ads'
// still keeps every frame's decoding within the budget. Each frame's time is
// measured around the world step (the player's frame hook), so the slowest
// frame includes opening the file. Allocations are counted through malloc,
// calloc and realloc (which operator new also reaches).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/entity.h"
#include "core/world.h"
#include "sample/sample_clip.h"
#include "support/temp_folder.h"
#include "video/video_player.h"

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* malloc(size_t n) {
    extern std::atomic<long> g_allocs;
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(n);
}
void* calloc(size_t n, size_t s) {
    extern std::atomic<long> g_allocs;
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, s);
}
void* realloc(void* p, size_t n) {
    extern std::atomic<long> g_allocs;
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, n);
}
}
std::atomic<long> g_allocs{0};

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Figures {
    double slowestMs = 0.0;
    double p99Ms = 0.0;
    double meanMs = 0.0;
    double allocsPerFrame = 0.0;
    int64_t frames = 0;
};
Figures g_small, g_large;

std::string LargeClip() {
    static TempFolder folder;
    static std::string path;
    if (path.empty()) {
        sample::GameLook look{5399, "Bench", sample::Motif::Lantern, kiln::Color(0.1f, 0.1f, 0.3f, 1.0f),
                              kiln::Color(0.2f, 0.1f, 0.3f, 1.0f), kiln::Color(1.0f, 0.6f, 0.2f, 1.0f)};
        std::string error;
        path = folder / "large.mp4";
        if (!sample::EncodeClip(look, path, 1280, 720, 30, 90, error)) {
            std::fprintf(stderr, "cannot encode the large clip: %s\n", error.c_str());
            std::exit(1);
        }
    }
    return path;
}

void PlayClip(benchmark::State& state, const std::string& path, Figures& out) {
    std::vector<double> frameMs;
    long steadyAllocs = 0;
    int64_t steadyFrames = 0;
    for (auto _ : state) {
        kiln::World world;
        kiln::Entity& e = world.Create("Video");
        kiln::VideoPlayer& player = e.Add<kiln::VideoPlayer>();
        bool ended = false;
        player.AddClipEnded([&](kiln::VideoPlayer&) { ended = true; });
        player.url = path;
        player.Play();
        for (int frame = 0; !ended && frame < 60 * 20; ++frame) {
            const long allocsBefore = g_allocs.load();
            const auto start = std::chrono::steady_clock::now();
            world.Step(kFrame);
            const auto end = std::chrono::steady_clock::now();
            frameMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
            // After the opening frame: the steady state of playback.
            if (frame > 0 && !ended) {
                steadyAllocs += g_allocs.load() - allocsBefore;
                ++steadyFrames;
            }
        }
        if (!ended || !player.lastError().empty()) state.SkipWithError("the clip did not play to its end");
    }
    std::sort(frameMs.begin(), frameMs.end());
    if (frameMs.empty()) return;
    out.slowestMs = frameMs.back();
    out.p99Ms = frameMs[std::min(frameMs.size() - 1, frameMs.size() * 99 / 100)];
    double sum = 0;
    for (double ms : frameMs) sum += ms;
    out.meanMs = sum / static_cast<double>(frameMs.size());
    out.frames = static_cast<int64_t>(frameMs.size());
    out.allocsPerFrame = steadyFrames ? static_cast<double>(steadyAllocs) / static_cast<double>(steadyFrames) : 0.0;
    state.counters["slowest_frame_ms"] = out.slowestMs;
    state.counters["p99_frame_ms"] = out.p99Ms;
    state.counters["allocs_per_frame"] = out.allocsPerFrame;
}

void BM_HouseAdClip(benchmark::State& state) {
    PlayClip(state, std::string(SG_SAMPLE_ADS) + "/5301/clip.mp4", g_small);
}
void BM_Clip1280x720(benchmark::State& state) { PlayClip(state, LargeClip(), g_large); }

BENCHMARK(BM_HouseAdClip)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Clip1280x720)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    LargeClip();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf(
        "headline: house-ad clip (160x96) slowest frame %.2f ms, p99 %.2f ms, mean %.3f ms, %.1f allocations per "
        "frame; 1280x720 clip slowest frame %.2f ms, p99 %.2f ms, mean %.3f ms, %.1f allocations per frame "
        "(goal: no frame stalled by video decoding for more than 4 ms)\n",
        g_small.slowestMs, g_small.p99Ms, g_small.meanMs, g_small.allocsPerFrame, g_large.slowestMs, g_large.p99Ms,
        g_large.meanMs, g_large.allocsPerFrame);
    return 0;
}
