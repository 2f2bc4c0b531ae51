/*
 * Steps the loading screen through its life with fixed frame times and judges it by its fill, its
 * held load, the active scene and the logged lines. The fixture builds the loading scene by hand
 * and registers two small scenes as targets. A test picks the bar or icon type if it needs to,
 * calls Open with the target, then steps until the target scene is active and no fade is running.
 * The screen is destroyed with its scene on the way, so tests that go past the swap follow it
 * through a weak reference.
 */
#include "framework/lumo_loading_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/world.h"
#include "framework/fade_system.h"
#include "framework/framework_fixture.h"
#include "framework/lumo_settings.h"
#include "mediation/vantor.h"
#include "ui/image.h"

namespace {

using kiln::World;
using Ostrel::Lumo::Scenes;
using LoadingTypes = Lumo_LoadingScreen::LoadingTypes;

// Sixty steps make one second of game time at a time scale of 1, so frame counts below can be read
// as sixtieths of a second.
constexpr double kFrame = 1.0 / 60.0;
const char* const kNativeShown = "Lumo: Show Crosspromo NativeAd Called ---------->";
const char* const kNativeHidden = "Lumo: Hide Crosspromo NativeAd Called ---------->";

// A loading scene of bar, fill and icon (both shown and the fill half full,
// so the first frame has something to set), and two small scenes to load.
class LoadingScreenTest : public FrameworkTest {
protected:
    LoadingScreenTest() {
        // The ad calls are observed through kit log lines, which the base fixture turns off.
        Ostrel::Shared::SharedUtils::EnableLogs = true;
        LumoSettings::ResetForTests();
        // The builder reads type at each load, so a test can change it between two calls of Open.
        world.RegisterScene("LoadingScreen", [this](World& w) {
            kiln::Entity& root = w.Create("Loading");
            kiln::Entity& bar = w.Create("LoadingBar", &root.transform());
            auto& fill = w.Create("LoadingBarFill", &bar.transform()).Add<kiln::Image>();
            fill.SetFillAmount(0.5f);
            kiln::Entity& icon = w.Create("LoadingIcon", &root.transform());
            auto& screen = root.Add<Lumo_LoadingScreen>();
            screen.LoadingType = type;
            screen.DelayTime = 0.5f;
            screen.LoadingBar = bar.weak();
            screen.LoadingBarFill = fill.weak<kiln::Image>();
            screen.LoadingIcon = icon.weak();
        });
        world.RegisterScene("SplashScreen", [](World& w) { w.Create("InSplash"); });
        world.RegisterScene("GamePlay", [](World& w) { w.Create("InGamePlay"); });
        // The first access to the session also creates the Vantor instance that the next line
        // dereferences, so these two cannot change places.
        GameManager::Instance().InitializeGame();
        Vantor::Instance->IsInitialized = true;
    }
    // Placements overridden by a test live outside the fixture and would otherwise carry over into
    // the next test.
    ~LoadingScreenTest() override { LumoSettings::ResetForTests(); }

    // Stores the target before loading, so the screen finds it from its first moment. The returned
    // reference is good only while the loading scene is loaded; take a weak reference from it
    // before stepping past the swap.
    Lumo_LoadingScreen& Open(Scenes next) {
        GameManager::Instance().NextSceneToLoad = next;
        world.LoadSceneNow("LoadingScreen");
        Lumo_LoadingScreen* screen = world.Find<Lumo_LoadingScreen>();
        EXPECT_NE(screen, nullptr);
        return *screen;
    }
    int Lines(kiln::LogLevel level) const {
        int n = 0;
        for (const Line& l : lines) n += l.level == level;
        return n;
    }
    // Gives the number of recorded lines when the text is missing, so a line that was never logged
    // ranks behind those that were.
    size_t IndexOf(const std::string& text) const {
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].text == text) return i;
        }
        return lines.size();
    }
    // An active target scene is not enough: the fade may still be running after the swap, and the
    // test is over only when that has ended too. A missing fade system counts as not fading.
    bool Settled(const char* scene) const {
        return world.activeScene() == scene && !(FadeSystem::Instance && FadeSystem::Instance->fading());
    }

    LoadingTypes type = LoadingTypes::Bar;
    World world;
};

TEST_F(LoadingScreenTest, AHeldLoadActivatesOnlyAfterTheFillPassed098AndOnlyOnce) {
    kiln::Weak<Lumo_LoadingScreen> screen = Open(Scenes::SplashScreen).weak<Lumo_LoadingScreen>();
    float lastFill = 0.0f, fillAtActivation = -1.0f, fillBefore = -1.0f;
    int heldFrames = 0, activationFrame = -1, swapFrame = -1;
    // The bound of 1200 frames is 20 seconds of game time; it ends the loop if the screen never
    // finishes, and the assertion after the loop then fails.
    for (int frame = 0; frame < 1200 && !Settled("SplashScreen"); ++frame) {
        world.Step(kFrame);
        Lumo_LoadingScreen* s = screen.get();
        // An empty weak reference means the loading scene has been unloaded. The first such frame
        // is noted as the swap, and the loop goes on until the fade has ended.
        if (!s) {
            if (swapFrame < 0) swapFrame = frame;
            continue;
        }
        // While activation is withheld the load waits at 0.9 and the loading scene stays active,
        // however long the fill takes to catch up.
        if (s->Async && !s->Async->allowActivation) {
            ++heldFrames;
            EXPECT_FLOAT_EQ(s->Async->progress, 0.9f);
            EXPECT_EQ(world.activeScene(), "LoadingScreen");
        }
        EXPECT_GE(s->fill(), lastFill);  // the fill only grows
        // Only the first frame with the flag set is recorded. At this point lastFill still holds
        // the previous frame's value, so the pair brackets the 0.98 threshold.
        if (s->LevelLoadComplete && activationFrame < 0) {
            activationFrame = frame;
            fillAtActivation = s->fill();
            fillBefore = lastFill;
        }
        lastFill = s->fill();
    }
    ASSERT_TRUE(Settled("SplashScreen"));
    // More than 60 held frames means the target was kept waiting for over a second while the fill
    // moved.
    EXPECT_GT(heldFrames, 60);
    EXPECT_GE(fillAtActivation, 0.98f);
    EXPECT_LT(fillBefore, 0.98f);  // started on the first frame past 0.98
    // A second of game time between the start of the activation and the swap.
    EXPECT_NEAR(swapFrame - activationFrame, 60, 1);
    // The screen lives on for about 60 frames after completing, so a count of 1 shows that the
    // hiding is not repeated on each of them.
    EXPECT_EQ(CountLines(kiln::LogLevel::Info, kNativeHidden), 1);
    EXPECT_EQ(CountLines(kiln::LogLevel::Info, "Lumo: Hide Banner Called ---------->"), 1);
    EXPECT_EQ(Lines(kiln::LogLevel::Error), 0);
}

TEST_F(LoadingScreenTest, FractionsAboveOneCountAsOne) {
    // Frames of 1.33 s of game time: both moves of the fill overshoot unless
    // their fraction is capped, and an overshoot to 1 would never activate.
    Lumo_LoadingScreen& screen = Open(Scenes::GamePlay);
    kiln::Weak<Lumo_LoadingScreen> alive = screen.weak<Lumo_LoadingScreen>();
    world.time().timeScale = 4.0f;
    // One frame here is 4 times a third of a second, about 1.33 s, which already exceeds the 0.5 s
    // delay, so the load starts within very few steps.
    ASSERT_TRUE(world.RunUntil([&] { return screen.Async != nullptr; }, 2.0, 1.0 / 3.0));
    EXPECT_FLOAT_EQ(screen.fill(), 0.0f);
    world.Step(1.0 / 3.0);
    EXPECT_FLOAT_EQ(screen.fill(), 0.9f);  // all the way to the progress, no further
    // The fill stands at 0.9, still short of 0.98, so completion has to wait for another frame.
    EXPECT_FALSE(screen.LevelLoadComplete);
    world.Step(1.0 / 3.0);
    // Compared exactly, because the capped move has to end on 1 itself and not merely close to it.
    EXPECT_EQ(screen.fill(), 1.0f);
    EXPECT_TRUE(screen.LevelLoadComplete);
    ASSERT_TRUE(world.RunUntil([&] { return Settled("GamePlay"); }, 5.0, 1.0 / 3.0));
    EXPECT_FALSE(alive);
}

TEST_F(LoadingScreenTest, TheBarOrTheIconShowsAndTheFillIsDrivenEitherWay) {
    for (LoadingTypes shown : {LoadingTypes::Bar, LoadingTypes::Icon}) {
        SCOPED_TRACE(shown == LoadingTypes::Bar ? "Bar" : "Icon");
        // Set before Open, since the scene builder copies it into the screen while the scene
        // loads.
        type = shown;
        Lumo_LoadingScreen& screen = Open(Scenes::GamePlay);
        kiln::Weak<Lumo_LoadingScreen> alive = screen.weak<Lumo_LoadingScreen>();
        world.Step(kFrame);
        EXPECT_EQ(screen.LoadingBar->activeSelf(), shown == LoadingTypes::Bar);
        EXPECT_EQ(screen.LoadingIcon->activeSelf(), shown == LoadingTypes::Icon);
        // The builder left the fill at 0.5, so a zero here shows that the screen itself reset it,
        // for the icon type as well.
        EXPECT_EQ(screen.fill(), 0.0f);
        float last = 0.0f;
        while (alive && world.time().time < 20.0) {
            // Read before the step because the step may destroy the screen. When the loop ends,
            // last holds the fill from the final frame the screen was alive.
            last = alive->fill();
            world.Step(kFrame);
        }
        EXPECT_GE(last, 0.98f);
        ASSERT_TRUE(world.RunUntil([&] { return Settled("GamePlay"); }, 5.0));
    }
}

TEST_F(LoadingScreenTest, ThePlacementAdComesFirstAndTheNativeHouseAdInEitherCase) {
    const std::string missing = "Lumo: Placement not defined for LoadingScreen in LumoSettings !";
    const std::string shown = "Lumo: Show Advertisement Called ----------> Placement Name : LoadingScreen";
    // The shipped settings carry the placement.
    Open(Scenes::GamePlay);
    world.Step(kFrame);
    EXPECT_EQ(CountLines(kiln::LogLevel::Info, shown), 1);
    EXPECT_EQ(CountLines(kiln::LogLevel::Info, missing), 0);
    // The order matters as well as the presence: the placement line has to stand before the house
    // ad line.
    EXPECT_LT(IndexOf(shown), IndexOf(kNativeShown));

    lines.clear();
    // An empty list leaves LoadingScreen without a placement for the next opening, which then logs
    // the missing placement and still shows the house ad.
    LumoSettings::OverridePlacements({});
    Open(Scenes::GamePlay);
    world.Step(kFrame);
    EXPECT_EQ(CountLines(kiln::LogLevel::Info, missing), 1);
    EXPECT_EQ(CountLines(kiln::LogLevel::Info, shown), 0);
    EXPECT_EQ(CountLines(kiln::LogLevel::Info, kNativeShown), 1);
    EXPECT_LT(IndexOf(missing), IndexOf(kNativeShown));
}

TEST_F(LoadingScreenTest, ASceneThatDoesNotExistIsAnErrorAndThePlayerGoesOnToGamePlay) {
    struct Case {
        Scenes next;
        // The complete expected line. A value with a name is quoted by that name, and one without,
        // such as 9, as Scenes(9).
        const char* line;
    };
    // MainMenu is a panel of the race scene, not a scene; 9 is no member at all.
    for (const Case& c : {Case{Scenes::MainMenu, "Lumo: the loading screen cannot load \"MainMenu\": no such scene; "
                                                 "going on to GamePlay"},
                          Case{static_cast<Scenes>(9), "Lumo: the loading screen cannot load \"Scenes(9)\": no such "
                                                       "scene; going on to GamePlay"}}) {
        SCOPED_TRACE(c.line);
        lines.clear();
        kiln::Weak<Lumo_LoadingScreen> screen = Open(c.next).weak<Lumo_LoadingScreen>();
        // The delay is 0.5 s, so 0.6 s is late enough for the failed load to be reported and early
        // enough for the screen to be still there.
        world.RunFor(0.6, kFrame);  // past the delay
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->Async, nullptr);  // no held load was started
        EXPECT_FALSE(screen->LevelLoadComplete);
        EXPECT_EQ(CountLines(kiln::LogLevel::Error, c.line), 1);
        // Together with the check before it, this shows that the expected line is the one error
        // logged.
        EXPECT_EQ(Lines(kiln::LogLevel::Error), 1);
        EXPECT_EQ(CountLines(kiln::LogLevel::Info, kNativeHidden), 1);
        ASSERT_TRUE(world.RunUntil([&] { return Settled("GamePlay"); }, 3.0));
        EXPECT_NE(world.FindByName("InGamePlay"), nullptr);
        // Still 1 after the move to GamePlay: the failure is reported once, not on each frame
        // spent waiting.
        EXPECT_EQ(Lines(kiln::LogLevel::Error), 1);
    }
}

}  // namespace
