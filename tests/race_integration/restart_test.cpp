/*
 * Checks that loading the race scene a second time gives a new racer that gets moving by itself.
 * The content is started once, played for two seconds, reloaded and played for three more, and the
 * player is looked up by tag again after the load.
 */
#include <memory>

#include <gtest/gtest.h>

#include "core/world.h"
#include "framework/save_data.h"
#include "game/program_options.h"
#include "game/window_content.h"
#include "race/ball_manager.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

void PlayFrames(WindowContent& content, double seconds) {
    for (double t = 0.0; t < seconds; t += kFrame) {
        content.world().Step(kFrame);
        content.AfterFrame();
    }
}

BallManager* Player(kiln::World& world) {
    kiln::Entity* e = world.FindWithTag("Player");
    return e ? e->Get<BallManager>() : nullptr;
}

// The restart key loads the race scene again; its new racer must set off
// as the first one did, not stand at the start.
TEST(RaceRestart, AReloadedRaceStartsItsNewRacer) {
    SaveData::Instance = std::make_shared<SaveData>();
    ProgramOptions options;
    options.race = true;
    options.autoplay = true;
    options.seed = 3;
    std::unique_ptr<WindowContent> content = MakeWindowContent(options);
    kiln::World& world = content->world();
    world.Step(kFrame);
    content->Start();
    PlayFrames(*content, 2.0);
    const BallManager* first = Player(world);
    ASSERT_NE(first, nullptr);
    ASSERT_GT(first->transform().position().x, 3.0f) << "the first racer is under way";

    // Start() is not called again after this load, so the new racer has to be set off by the
    // frames that follow.
    world.LoadScene(world.activeScene());
    PlayFrames(*content, 3.0);
    BallManager* again = Player(world);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, first);
    EXPECT_GT(again->transform().position().x, 3.0f) << "the reloaded racer set off";
    SaveData::Instance.reset();
}

}  // namespace
