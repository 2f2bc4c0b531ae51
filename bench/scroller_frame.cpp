// One frame of an item menu of 50 items on its scroller, with the item
// selection screen over it: while a finger drags the row back and forth, and
// while the row glides from swipe to swipe. Goal: at most 0.2 ms a frame and
// no allocation per frame (malloc, calloc, realloc and new all counted).
#include <cstdio>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/world.h"
#include "heap_counter.h"
#include "input/input.h"
#include "input/scripted_input.h"
#include "menus/button_select.h"
#include "menus/button_select_properties.h"
#include "menus/item_menu.h"
#include "menus/item_selection_menu.h"
#include "menus/menu_scroller.h"
#include "services/screen.h"
#include "storage/data_folder.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/rect_transform.h"
#include "ui/text.h"

namespace {

constexpr int kItems = 50;
constexpr double kFrame = 1.0 / 60.0;

// Filled from two sides: the benchmark bodies set the allocations and crossings, the reporter sets
// the time. Google Benchmark may call a body several times while it settles the iteration count,
// so the values of the last call stay.
struct Results {
    double usPerFrame = 0.0;
    double allocsPerFrame = 0.0;
    int elementsCrossed = 0;  // shows the row really moved
};
Results g_drag, g_glide;

// The scene both benchmarks run on, built anew for each call of a body, so no scroll position
// carries over from an earlier one. Building it, with its 31 settling steps, happens before the
// timed loop.
struct Menu {
    kiln::World world;
    kiln::ScriptedInput input;
    MenuScroller* scroller = nullptr;

    Menu() {
        kiln::Screen::width = 1280;
        kiln::Screen::height = 720;
        kiln::Input::Reset();
        world.AddService(input);
        world.BeginBuild();
        kiln::Entity& screen = world.Create("ItemSelection");
        auto& sel = screen.Add<ItemSelectionMenu>();
        kiln::Entity& row = world.Create("Menu", &screen.transform());
        row.Add<kiln::RectTransform>();
        scroller = &row.Add<MenuScroller>();
        auto& menu = row.Add<ItemMenu>();
        // The template is a function that builds one button with its two child images. Spawn below
        // runs it once under the row to make the original item button.
        menu.buttonTemplate = [](kiln::World& w) -> kiln::Entity& {
            kiln::Entity& e = w.Create("ItemButton");
            e.Add<kiln::RectTransform>();
            auto& b = e.Add<ButtonSelect>();
            b.buttonImage = w.Create("Picture", &e.transform()).Add<kiln::Image>().weak<kiln::Image>();
            b.isSelectedImage = w.Create("Selected", &e.transform()).Add<kiln::Image>().weak<kiln::Image>();
            return e;
        };
        menu.originalItemButton = world.Spawn(menu.buttonTemplate, &row.transform()).Get<ButtonSelect>()->weak<ButtonSelect>();
        for (int i = 0; i < kItems; ++i) {
            auto& p = world.Create("item" + std::to_string(i), &screen.transform()).Add<ButtonSelectProperties>();
            // Items 0, 3, 6 up to 48 (17 of the 50) get the games cost and the other 33 cost
            // nothing, so the row mixes both kinds. The price is 5 on all of them.
            p.costType = i % 3 ? ButtonSelectProperties::CostType::nothing : ButtonSelectProperties::CostType::games;
            p.price = 5;
            menu.properties.push_back(&p);
        }
        sel.menus = {&menu};
        sel.infoMessage = world.Create("Info", &screen.transform()).Add<kiln::Text>().weak<kiln::Text>();
        kiln::Entity& select = world.Create("Select", &screen.transform());
        select.Add<kiln::Image>();
        sel.selectButton = select.Add<kiln::Button>().weak<kiln::Button>();
        sel.infoTextButtons = {world.Create("Count", &screen.transform()).Add<kiln::Text>().weak<kiln::Text>()};
        sel.fillImageButtons = {world.Create("Fill", &screen.transform()).Add<kiln::Image>().weak<kiln::Image>()};
        world.EndBuild();
        world.Step(kFrame);
        // This must come after the first step: activated earlier, the screen would still hide
        // itself in that step. The 30 steps that follow give it half a second of game time to
        // settle.
        screen.SetActive(true);  // the screen hides itself on its first frame
        for (int i = 0; i < 30; ++i) world.Step(kFrame);
    }
    // Members are destroyed in reverse order, input before world, so the service is taken off the
    // world while both still exist.
    ~Menu() {
        world.RemoveService(input);
        kiln::Input::Reset();
    }
};

// Callers pass the allocation difference as an argument, so it is read before this body inserts a
// counter, which may itself allocate.
void Report(benchmark::State& state, long frames, long allocs, Results& out) {
    out.allocsPerFrame = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
    state.counters["allocs_per_frame"] = out.allocsPerFrame;
}

void BM_ScrollerFrameDragging(benchmark::State& state) {
    Menu m;
    // The finger goes down once and is never released, so every later Move continues the same
    // drag.
    m.input.Press({640.0f, 300.0f});
    m.world.Step(kFrame);
    float x = 640.0f, step = -14.0f;
    // Warm up: the drag's frame is in place and the input queue has its room.
    for (int i = 0; i < 120; ++i) {
        x += step;
        // The turn comes after the limit is passed. From 640, the 39th move reaches 94 and flips
        // the step to 14; 78 moves later x is 1186 and it flips back. The overshoot is less than
        // one step, so the next move is inside the limits again and cannot flip it twice.
        if (x < 100.0f || x > 1180.0f) step = -step;
        m.input.Move({x, 300.0f});
        m.world.Step(kFrame);
    }
    long frames = 0;
    int crossed = 0, last = m.scroller->nearestElement;
    const long before = bench_heap::count.load();
    for (auto _ : state) {
        x += step;
        if (x < 100.0f || x > 1180.0f) step = -step;
        m.input.Move({x, 300.0f});
        m.world.Step(kFrame);
        ++frames;
        // Adds 1 for a frame in which the nearest element changed, however many elements were
        // passed. A total of 0 would mean that the timing was of a row standing still.
        crossed += m.scroller->nearestElement != last;
        last = m.scroller->nearestElement;
    }
    Report(state, frames, bench_heap::count.load() - before, g_drag);
    g_drag.elementsCrossed = crossed;
    benchmark::DoNotOptimize(m.scroller->nearestElement);
}
BENCHMARK(BM_ScrollerFrameDragging)->Unit(benchmark::kMicrosecond);

void BM_ScrollerFrameGliding(benchmark::State& state) {
    Menu m;
    float momentum = -20.0f;
    int frame = 0;
    auto Frame = [&] {
        // A fresh swipe every 40 frames (a tap above the drag zone, with the
        // swipe's momentum), alternating directions across the row.
        if (frame % 40 == 0) {
            // The sign changes only near the ends: from element 45 up it becomes positive, from
            // element 4 down negative. In between it keeps its value, so successive swipes carry
            // the row on the same way.
            if (m.scroller->nearestElement >= kItems - 5) momentum = 20.0f;
            if (m.scroller->nearestElement <= 4) momentum = -20.0f;
            m.input.Tap({640.0f, 700.0f});
        }
        // Set one frame after the tap, once a step has handled it, and before this frame's step.
        // The value is 24 or -24 (20 x 1.2).
        if (frame % 40 == 1) m.scroller->currentMagnitude = momentum * 1.2f;
        m.world.Step(kFrame);
        ++frame;
    };
    // Ten whole swipes of warm-up. The frame count runs on from 400, a multiple of 40, so the
    // timed loop begins with a fresh swipe.
    for (int i = 0; i < 400; ++i) Frame();
    long frames = 0;
    int crossed = 0, last = m.scroller->nearestElement;
    const long before = bench_heap::count.load();
    for (auto _ : state) {
        Frame();
        ++frames;
        crossed += m.scroller->nearestElement != last;
        last = m.scroller->nearestElement;
    }
    Report(state, frames, bench_heap::count.load() - before, g_glide);
    g_glide.elementsCrossed = crossed;
    benchmark::DoNotOptimize(m.scroller->nearestElement);
}
BENCHMARK(BM_ScrollerFrameGliding)->Unit(benchmark::kMicrosecond);

class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            // rfind with position 0 tests for a prefix, so a name still matches when the library
            // appends a suffix to it.
            if (r.benchmark_name().rfind("BM_ScrollerFrameDragging", 0) == 0) g_drag.usPerFrame = r.GetAdjustedRealTime();
            if (r.benchmark_name().rfind("BM_ScrollerFrameGliding", 0) == 0) g_glide.usPerFrame = r.GetAdjustedRealTime();
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Unlock records go to a scratch folder, not the player's.
    kiln::SetPersistentDataPath("/tmp/sandglide-bench-scroller");
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("setup allocations counted: %ld; element changes seen: %d dragging, %d gliding\n", bench_heap::count.load(),
                g_drag.elementsCrossed, g_glide.elementsCrossed);
    // The reporter's times are in microseconds, so they are divided by 1000 here: 150 us prints as
    // 0.1500 ms.
    std::printf("headline: scroller frame with %d items %.4f ms dragging, %.4f ms gliding; %.2f / %.2f allocations "
                "per frame (malloc, calloc, realloc and new counted) (goal: <= 0.2 ms a frame, 0 allocations per frame)\n",
                kItems, g_drag.usPerFrame / 1000.0, g_glide.usPerFrame / 1000.0, g_drag.allocsPerFrame,
                g_glide.allocsPerFrame);
    return 0;
}
