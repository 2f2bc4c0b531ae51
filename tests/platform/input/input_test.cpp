/*
 * Checks how presses, keys and touches turn into the per-frame state that Input exposes through
 * static functions. Most tests queue events on a ScriptedInput, which is a service of the World,
 * and read Input after a Step; the touch test calls Input directly and marks its frames with
 * BeginFrame. Since Input's state is shared by the whole process, it is reset around the tests.
 */
#include <gtest/gtest.h>

#include "core/world.h"
#include "input/input.h"
#include "input/scripted_input.h"

namespace kiln {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// The multi-touch switch is put back along with the reset, as a setting left on would reach
// whichever test runs next.
class ScriptedPointer : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        world.AddService(script);
    }
    void TearDown() override {
        Input::SetMultiTouchEnabled(false);
        Input::Reset();
    }
    World world;
    ScriptedInput script;
};

// A queued press or release shows only after the next Step. The down and up flags are then true
// for that one frame, while held spans the frames between them.
TEST_F(ScriptedPointer, PressHoldReleaseFlagsLastOneFrame) {
    script.Press({10, 20});
    world.Step(kFrame);
    EXPECT_TRUE(Input::pointerDown());
    EXPECT_TRUE(Input::pointerHeld());
    EXPECT_EQ(Input::pointerPosition(), glm::vec2(10, 20));
    world.Step(kFrame);
    EXPECT_FALSE(Input::pointerDown());
    EXPECT_TRUE(Input::pointerHeld());
    script.Release();
    world.Step(kFrame);
    EXPECT_TRUE(Input::pointerUp());
    EXPECT_FALSE(Input::pointerHeld());
    world.Step(kFrame);
    EXPECT_FALSE(Input::pointerUp());
}

TEST_F(ScriptedPointer, ATapPressesForExactlyOneFrame) {
    script.Tap({5, 5});
    world.Step(kFrame);
    EXPECT_TRUE(Input::pointerDown());
    world.Step(kFrame);
    EXPECT_TRUE(Input::pointerUp());
}

// The looks fall on either side of the scripted times: 0.45 s is before the press at 0.5, 0.55 s
// is after it, and 1.05 s is after the release at 1.0.
TEST_F(ScriptedPointer, TimedScriptAndPolicy) {
    script.PressAt(0.5, {1, 1});
    script.ReleaseAt(1.0);
    world.RunFor(0.45);
    EXPECT_FALSE(Input::pointerHeld());
    world.RunFor(0.1);
    EXPECT_TRUE(Input::pointerHeld());
    world.RunFor(0.5);
    EXPECT_FALSE(Input::pointerHeld());
    int frames = 0;
    // The policy is asked once a frame and answers whether to press: false for frame 1, true for
    // frame 2.
    script.policy = [&](World&) { return ++frames % 2 == 0; };
    world.Step(kFrame);
    EXPECT_FALSE(Input::pointerHeld());
    world.Step(kFrame);
    EXPECT_TRUE(Input::raceTouch());
}

TEST_F(ScriptedPointer, APressThatBeganOverUiIsNoRaceTouch) {
    script.Press({1, 1});
    world.Step(kFrame);
    // The mark belongs to the current press only: the pointer still counts as held, and the next
    // press starts without it.
    Input::MarkPressOverUi();
    EXPECT_TRUE(Input::pointerHeld());
    EXPECT_FALSE(Input::raceTouch());
    script.Release();
    world.Step(kFrame);
    script.Press({2, 2});
    world.Step(kFrame);
    EXPECT_TRUE(Input::raceTouch());
}

TEST_F(ScriptedPointer, KeysAndTypedText) {
    script.PressKey(Key::Escape);
    script.Type("ab");
    world.Step(kFrame);
    EXPECT_TRUE(Input::keyDown(Key::Escape));
    EXPECT_EQ(Input::textTyped(), "ab");
    world.Step(kFrame);
    EXPECT_FALSE(Input::keyDown(Key::Escape));
    EXPECT_TRUE(Input::keyHeld(Key::Escape));
    EXPECT_EQ(Input::textTyped(), "");
    script.ReleaseKey(Key::Escape);
    world.Step(kFrame);
    EXPECT_TRUE(Input::keyUp(Key::Escape));
}

// With multi-touch off the second finger is not counted, and lifting it must not end the first
// finger's press.
TEST(Touches, ASecondFingerCountsOnlyWithMultiTouch) {
    for (bool multi : {false, true}) {
        Input::Reset();
        Input::SetMultiTouchEnabled(multi);
        Input::BeginFrame();
        Input::TouchDown(1, {10, 10});
        Input::TouchDown(2, {50, 50});
        EXPECT_EQ(Input::touchCount(), multi ? 2 : 1) << multi;
        EXPECT_EQ(Input::pointerPosition(), glm::vec2(10, 10));
        // The first finger drives the pointer; lifting the second leaves it held.
        Input::BeginFrame();
        Input::TouchUp(2, {50, 50});
        EXPECT_TRUE(Input::pointerHeld());
        Input::TouchUp(1, {12, 10});
        EXPECT_TRUE(Input::pointerUp());
        Input::BeginFrame();
        EXPECT_EQ(Input::touchCount(), 0);
    }
    Input::SetMultiTouchEnabled(false);
    Input::Reset();
}

}  // namespace
}  // namespace kiln
