// A race frame does not reach the heap: 600 frames of a rendered race (world
// and UI offscreen, five racers, coins, messages), from the race's second
// second on, counted through malloc, calloc, realloc and operator new.
#include <memory>

#include <gtest/gtest.h>

#include "core/world.h"
#include "framework/save_data.h"
#include "game/art/generated_art.h"
#include "game/race_session.h"
#include "input/scripted_input.h"
#include "render/render_service.h"
#include "render/texture_registry.h"
#include "support/heap_counter.h"
#include "support/temp_data_folder.h"
#include "ui/ui_service.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

TEST(RaceFrameHeap, SixHundredFramesAfterTheFirstSecondAllocateNothing) {
    TempDataFolder data;
    RegisterGeneratedArt(kiln::TextureRegistry::Shared());
    kiln::RenderService render(kiln::RenderConfig{.width = 320, .height = 180, .offscreen = true});
    ASSERT_TRUE(render.ok());
    SaveData::Instance = std::make_shared<SaveData>();
    SaveData::Instance->Level = 22;
    long made = 0;
    {
        RaceSession session(7);
        session.EnableAutoplay();
        kiln::World& world = session.world();
        kiln::ScriptedInput input;
        kiln::UiService ui(&render);
        world.AddService(input);
        world.AddService(ui);
        world.AddService(render);
        world.Step(kFrame);
        session.StartPlayer();
        for (int i = 0; i < 60; ++i) world.Step(kFrame);
        const long before = heap_counter::count.load();
        for (int i = 0; i < 600; ++i) world.Step(kFrame);
        made = heap_counter::count.load() - before;
        EXPECT_FALSE(session.finished()) << "the race ended inside the measured stretch";
        world.RemoveService(render);
        world.RemoveService(ui);
        world.RemoveService(input);
    }
    SaveData::Instance.reset();
    EXPECT_EQ(made, 0);
}

}  // namespace
