/*
 * Checks that the race's tuning controls reach what they tune: typed text and a slider change
 * values on a BallManager, and a key shows or hides a panel. The fixture gives each test its own
 * world with one switched-off BallManager, which the first two tests link to their panel by weak
 * references. An edit counts as soon as EndEdit has called the listeners, while the slider and the
 * key take effect in the next world.Step.
 */
#include <gtest/gtest.h>

#include "core/world.h"
#include "input/input.h"
#include "input/scripted_input.h"
#include "race/accel_value.h"
#include "race/ball_manager.h"
#include "race/debug_gravity.h"
#include "race/debug_panel_toggle.h"
#include "ui/input_field.h"
#include "ui/slider.h"
#include "ui/text.h"

namespace {

using kiln::Entity;
using kiln::World;

struct TuningPanels : ::testing::Test {
    World world;
    BallManager* bm = nullptr;

    void SetUp() override {
        bm = &world.Create("YOU").Add<BallManager>();
        bm->SetEnabled(false);
    }
};

TEST_F(TuningPanels, AccelValueShowsAndEditsDriveAndTopSpeed) {
    Entity& panel = world.Create("AccelPanel");
    auto& accel = world.Create("Accel", &panel.transform()).Add<kiln::InputField>();
    auto& top = world.Create("MaxX", &panel.transform()).Add<kiln::InputField>();
    auto& a = panel.Add<AccelValue>();
    a.Value = accel.weak<kiln::InputField>();
    a.YValue = top.weak<kiln::InputField>();
    a.BM = bm->weak<BallManager>();
    // The listener drops the string it is given, so SetAccelValue has to find the typed text
    // through a.Value.
    accel.AddEndEditListener([&a](const std::string&) { a.SetAccelValue(); });
    top.AddEndEditListener([&a](const std::string&) { a.SetYValue(); });
    // A step of no length is enough to fill the fields. The test sets neither number, so 50 and 10
    // are the BallManager's own starting values.
    world.Step(0.0);
    EXPECT_EQ(accel.text(), "50");
    EXPECT_EQ(top.text(), "10");

    struct Case {
        const char* typed;
        float expected;
    };
    // Not a number: the racer keeps its value.
    const Case cases[] = {{"62.5", 62.5f}, {" 70 ", 70.0f}, {"fast", 70.0f}, {"", 70.0f}, {"12x", 70.0f}};
    // The cases share one racer and depend on their order: the last three expect the 70 left by "
    // 70 ", and "12x" must not pass as 12.
    for (const Case& k : cases) {
        accel.Focus();
        accel.SetText(k.typed);
        accel.EndEdit();
        EXPECT_FLOAT_EQ(bm->acceleration, k.expected) << k.typed;
    }
    top.Focus();
    top.SetText("14");
    top.EndEdit();
    EXPECT_FLOAT_EQ(bm->maxXVelocity, 14.0f);
}

TEST_F(TuningPanels, DebugGravityFollowsItsSlider) {
    Entity& panel = world.Create("GravityPanel");
    auto& slider = world.Create("MinY", &panel.transform()).Add<kiln::Slider>();
    slider.minValue = -60.0f;
    slider.maxValue = 0.0f;
    slider.SetValue(-30.0f);
    auto& text = world.Create("MinYText", &panel.transform()).Add<kiln::Text>();
    auto& g = panel.Add<DebugGravity>();
    g.MinY = slider.weak<kiln::Slider>();
    g.minYValue = text.weak<kiln::Text>();
    g.BM = bm->weak<BallManager>();
    world.Step(1.0 / 60.0);
    EXPECT_EQ(text.text(), "-30");
    slider.SetValue(-12.5f);
    world.Step(1.0 / 60.0);
    EXPECT_FLOAT_EQ(bm->minYValue, -12.5f);
    EXPECT_EQ(text.text(), "-12.5");
}

TEST_F(TuningPanels, ADeveloperBuildShowsAPanelWithItsKey) {
    kiln::Input::Reset();
    kiln::ScriptedInput keys;
    world.AddService(keys);
    Entity& panel = world.Create("GravityPanel");
    auto& toggle = world.Create("DebugKeys").Add<DebugPanelToggle>();
    toggle.panel = panel.weak();
    toggle.key = kiln::Key::F2;
    toggle.developerBuild = true;
    world.Step(1.0 / 60.0);
    EXPECT_FALSE(panel.activeSelf()) << "hidden until asked for";

    const auto press = [&] {
        keys.PressKey(kiln::Key::F2);
        world.Step(1.0 / 60.0);
        keys.ReleaseKey(kiln::Key::F2);
        world.Step(1.0 / 60.0);
    };
    press();
    EXPECT_TRUE(panel.activeSelf());
    press();
    EXPECT_FALSE(panel.activeSelf());
    toggle.developerBuild = false;
    press();
    EXPECT_FALSE(panel.activeSelf()) << "a release build ignores the key";
    // The world is a fixture member and outlives the local keys, so the service is taken out
    // before keys goes.
    world.RemoveService(keys);
    kiln::Input::Reset();
}

}  // namespace
