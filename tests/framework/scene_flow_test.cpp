/*
 * Drives panel swaps, scene changes, the splash screen and the ad timer on a simulated world
 * stepped at 60 frames a second. The fixture builds one scene with A shown and B and C hidden,
 * then keeps the fade instance that exists after the first step. The tests ask for a change,
 * advance the clock by a chosen time, and read from the entities and the fader what a player would
 * see.
 */
#include "framework/fade_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/world.h"
#include "framework/ad_timer.h"
#include "framework/fade_events.h"
#include "framework/lumo_settings.h"
#include "framework/framework_fixture.h"
#include "framework/lumo_interface_controller.h"
#include "framework/lumo_splash_screen.h"

namespace {

using kiln::World;

class SceneFlowTest : public FrameworkTest {
protected:
    // The fade instance is read last, after the scene has loaded, GameManager has been touched and
    // one frame has run.
    SceneFlowTest() {
        world.RegisterScene("Panels", [this](World& w) {
            a = &w.Create("A");
            b = &w.Create("B");
            c = &w.Create("C");
            b->SetActive(false);
            c->SetActive(false);
        });
        world.LoadSceneNow("Panels");
        GameManager::Instance();
        world.Step(1.0 / 60.0);
        fade = FadeSystem::Instance;
    }
    void Run(double seconds) { world.RunFor(seconds, 1.0 / 60.0); }
    World world;
    kiln::Entity* a = nullptr;
    kiln::Entity* b = nullptr;
    kiln::Entity* c = nullptr;
    FadeSystem* fade = nullptr;
};

TEST_F(SceneFlowTest, ASwapHappensOnlyOnceTheScreenIsCovered) {
    ASSERT_NE(fade, nullptr);
    fade->LoadScene(a, b);
    EXPECT_TRUE(a->activeSelf());
    world.Step(0.1);  // a third of the fade-out
    EXPECT_TRUE(a->activeSelf());
    EXPECT_GT(fade->fader()->alpha(), 0.0f);
    // Now 0.45 s have passed, beyond the 0.3 s fade-out, so the swap is done; 0.4 s more lets the
    // fade-in finish too.
    Run(0.35);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_TRUE(b->activeSelf());
    Run(0.4);
    EXPECT_FALSE(fade->fading());
    EXPECT_FLOAT_EQ(fade->fader()->alpha(), 0.0f);
}

TEST_F(SceneFlowTest, RequestsWhileAFadeIsPendingRunInCallOrderWithOneCompletionStep) {
    fade->LoadScene(a, b);
    fade->LoadScene(b, c);
    fade->LoadScene(c, a);
    // The first request is the pending fade, so just the other two wait in the queue.
    EXPECT_EQ(fade->queued(), 2u);
    EXPECT_EQ(fade->OnSceneLoaded.size(), 1u);
    std::vector<std::string> shown;
    for (int frame = 0; frame < 200; ++frame) {
        world.Step(1.0 / 60.0);
        EXPECT_LE(fade->OnSceneLoaded.size(), 1u);
        // A frame without an active panel gives "-", which would break the expected list, so the
        // test also shows that no gap appears between panels.
        const char* now = a->activeSelf() ? "A" : b->activeSelf() ? "B" : c->activeSelf() ? "C" : "-";
        if (shown.empty() || shown.back() != now) shown.push_back(now);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"A", "B", "C", "A"}));
    EXPECT_FALSE(fade->pending());
}

// B is destroyed after the request but before the swap: A is still hidden and the fade does not
// hang.
TEST_F(SceneFlowTest, PanelsThatWentAwaySkipAndTheFadeStillEnds) {
    fade->LoadScene(a, b);
    world.Destroy(*b);
    Run(1.0);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(fade->fading());
}

// A, B and C belong to the replaced scene, so they are not read again after the change.
TEST_F(SceneFlowTest, ASceneChangeReplacesTheSceneAndTheFaderStays) {
    world.RegisterScene("Next", [](World& w) { w.Create("InNext"); });
    fade->LoadScene("Next");
    Run(1.0);
    EXPECT_EQ(world.activeScene(), "Next");
    EXPECT_EQ(FadeSystem::Instance, fade);
    EXPECT_FALSE(fade->fading());
}

TEST_F(SceneFlowTest, TheInterfaceControllerShowsTheMenuAndSwapsWithTheTimeScaleReset) {
    world.BeginBuild();  // as in a scene: the panels are set before start-up
    auto& ui = world.Create("Interface").Add<Lumo_InterfaceController>();
    ui.MainMenu = b->weak();
    ui.PlayerSelection = c->weak();
    ui.GamePlay = a->weak();
    world.EndBuild();
    world.Step(1.0 / 60.0);
    EXPECT_TRUE(b->activeSelf());
    EXPECT_FALSE(a->activeSelf());
    ui.StartMainMenu(Ostrel::Lumo::Scenes::MainMenu);  // names no panel to leave
    EXPECT_FALSE(fade->pending());
    world.time().timeScale = 0.01f;
    ui.StartGamePlay();
    // Checked before another frame runs, so StartGamePlay itself must have reset the scale.
    EXPECT_FLOAT_EQ(world.time().timeScale, LumoSettings::GetDefaultTimeScale());
    Run(1.0);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
}

TEST_F(SceneFlowTest, TheSplashWaitsItsTimeThenFadesToGamePlay) {
    world.RegisterScene("GamePlay", [](World& w) { w.Create("Race"); });
    auto& splash = world.Create("Splash").Add<Lumo_SplashScreen>();
    splash.WaitTime = 1.0f;
    Run(0.9);
    EXPECT_FALSE(fade->pending());
    // 1.1 s in total passes the 1.0 s wait, which starts the fade; the scene changes later.
    Run(0.2);
    EXPECT_TRUE(fade->pending());
    Run(1.0);
    EXPECT_EQ(world.activeScene(), "GamePlay");
}

TEST_F(SceneFlowTest, TheAdTimerAllowsAnAdAfterItsRealTimeAndResets) {
    auto& timer = world.Create("AdTimer").Add<AdTimer>();
    timer.MaxTime = 2.0f;
    world.time().timeScale = 0.0f;  // real time: a paused game still counts
    Run(1.9);
    EXPECT_FALSE(AdTimer::AllowsAd());
    Run(0.2);
    EXPECT_TRUE(AdTimer::AllowsAd());
    timer.ResetAdTimer();
    EXPECT_FALSE(AdTimer::AllowsAd());
    // Held weakly because the duplicate removes itself within the next step, and a plain reference
    // would then dangle.
    kiln::Weak<AdTimer> second = world.Create("AdTimer2").Add<AdTimer>().weak<AdTimer>();
    world.Step(1.0 / 60.0);
    EXPECT_FALSE(second);  // a second timer goes at once
    EXPECT_EQ(AdTimer::Instance, &timer);
}

}  // namespace
