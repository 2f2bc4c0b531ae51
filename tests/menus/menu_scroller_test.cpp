/*
 * Drives a horizontal snapping row with scripted touches, one frame at a time, and checks a helper
 * that places sprites in a chain. A press in the drag zone moves the row once the finger has
 * travelled far enough, and letting go starts a glide to an element picked from position and
 * momentum. Positions run from 0 at the first element to negative values at later ones, so a swipe
 * to the left goes forward. Input and screen size are global, so the fixture resets the one and
 * restores the other.
 */
#include "menus/menu_scroller.h"

#include <cmath>

#include <gtest/gtest.h>

#include "core/world.h"
#include "input/input.h"
#include "input/scripted_input.h"
#include "render/sprite.h"
#include "services/screen.h"
#include "ui/rect_transform.h"

namespace {

// The momentum decay depends on the frame time: at this step a frame takes off 10/60, or a sixth.
constexpr double kFrame = 1.0 / 60.0;

// A row of five elements 100 apart on a 1000 x 1000 screen (drag zone below
// y = 750, drags start after 20 px), driven frame by frame.
class ScrollerTest : public ::testing::Test {
protected:
    void SetUp() override {
        kiln::Input::Reset();
        savedW_ = kiln::Screen::width;
        savedH_ = kiln::Screen::height;
        kiln::Screen::width = 1000;
        kiln::Screen::height = 1000;
        world.AddService(input);
        kiln::Entity& e = world.Create("Menu");
        rect = &e.Add<kiln::RectTransform>();
        scroller = &e.Add<MenuScroller>();
        scroller->SetScrollSize(100.0f, 5);
        world.Step(kFrame);  // first frame: the range starts at x = 0
    }
    void TearDown() override {
        // The input is declared after the world and so is destroyed before it; it must be out of
        // the world by then.
        world.RemoveService(input);
        kiln::Input::Reset();
        kiln::Screen::width = savedW_;
        kiln::Screen::height = savedH_;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(kFrame);
    }
    // 240 frames are 4 s, which the tests rely on to finish a glide.
    void Settle() { Frames(240); }
    // Presses at `from`, moves step pixels along x each frame for frames frames.
    void Drag(glm::vec2 from, float step, int frames) {
        // The press gets a frame of its own, so the scroller sees where the touch began before it
        // moves. The finger stays down at the end, and the caller decides when to call Release().
        input.Press(from);
        Frames(1);
        glm::vec2 p = from;
        for (int i = 0; i < frames; ++i) {
            p.x += step;
            input.Move(p);
            Frames(1);
        }
    }
    void Release() {
        input.Release();
        Frames(1);
    }
    float x() const { return rect->anchoredPosition.x; }
    // Counts the scroller's running routines, a drag or a glide. More than one would mean that two
    // of them move the row at once.
    size_t Sequences() { return world.routines().CountOwnedBy(scroller); }

    kiln::World world;
    kiln::ScriptedInput input;
    kiln::RectTransform* rect = nullptr;
    MenuScroller* scroller = nullptr;

private:
    int savedW_ = 0, savedH_ = 0;
};

TEST_F(ScrollerTest, SetScrollSizeGivesTheRange) {
    // Five elements have four gaps of 100, so the last one is reached at -400.
    EXPECT_FLOAT_EQ(scroller->maxXposition, -400.0f);
    EXPECT_FLOAT_EQ(scroller->minXPosition, 0.0f);
}

TEST_F(ScrollerTest, NearestElementRoundsHalvesToEven) {
    const struct {
        float x;
        int nearest;
    } cases[] = {{-250.0f, 2}, {-350.0f, 4}, {-260.0f, 3}, {-149.0f, 1}, {0.0f, 0}};
    // -250 lies at 2.5 and goes to 2, while -350 lies at 3.5 and goes to 4. Rounding halves up
    // would give 3 for the first.
    for (const auto& c : cases) {
        rect->anchoredPosition.x = c.x;
        Frames(1);
        EXPECT_EQ(scroller->nearestElement, c.nearest) << "x = " << c.x;
    }
}

TEST_F(ScrollerTest, MomentumDecaysByTenTimesTheFrameTime) {
    scroller->currentMagnitude = 12.0f;
    Frames(1);
    // One frame leaves five sixths: 12 becomes 10, and the second frame makes that about 8.33.
    EXPECT_NEAR(scroller->currentMagnitude, 12.0f * (1.0f - 10.0f / 60.0f), 1e-4f);
    Frames(1);
    EXPECT_NEAR(scroller->currentMagnitude, 12.0f * std::pow(1.0f - 10.0f / 60.0f, 2.0f), 1e-4f);
}

TEST_F(ScrollerTest, ReleaseSnapsByTheSwipesMomentum) {
    // Momentum at the release, element the glide ends on (from element 1).
    const struct {
        // Negative momentum leads to later elements. 0.5 is too weak to leave element 1, 3 carries
        // one element on and -8 two, while -20 ends on the last element.
        float momentum;
        int element;
    } cases[] = {{-0.5f, 1}, {0.5f, 1}, {-3.0f, 2}, {3.0f, 0}, {-8.0f, 3}, {-20.0f, 4}};
    for (const auto& c : cases) {
        rect->anchoredPosition.x = -100.0f;
        Frames(1);
        input.Press({500.0f, 900.0f});  // above the drag zone: no drag
        Frames(1);
        // The release frame decays the momentum once before the glide reads it.
        scroller->currentMagnitude = c.momentum / (1.0f - 10.0f / 60.0f);
        Release();
        Frames(1);
        // A glide back to element 1 starts where the row already is, so there may be no movement
        // to catch.
        if (c.element != 1) {
            EXPECT_FALSE(scroller->isOnItemElement) << "gliding, momentum " << c.momentum;
        }
        Settle();
        // Compared exactly, so the glide has to end on the element's position and not merely near
        // it.
        EXPECT_EQ(x(), -100.0f * static_cast<float>(c.element)) << "momentum " << c.momentum;
        EXPECT_TRUE(scroller->isOnItemElement);
        EXPECT_FALSE(scroller->gliding());
    }
}

TEST_F(ScrollerTest, DragFollowsTheFingerAtFourHundredUnitsPerScreen) {
    Drag({500.0f, 300.0f}, -10.0f, 20);  // 200 px to the left
    EXPECT_TRUE(scroller->holding);
    EXPECT_TRUE(scroller->swiping);
    // The first 20 px (and the frame that crosses them) only arm the drag.
    EXPECT_LE(x(), -0.4f * 170.0f + 0.01f);
    // 400 units per 1000 px are 0.4 per pixel. Of the 200 px, 20 arm the drag and up to 10 more go
    // with the crossing frame, so the row has moved between 68 and 80 units.
    EXPECT_GE(x(), -0.4f * 200.0f - 0.01f);
    EXPECT_LT(scroller->currentMagnitude, 0.0f);
    Release();
    Settle();
    EXPECT_EQ(x(), -100.0f * static_cast<float>(scroller->nearestElement));
    EXPECT_TRUE(scroller->isOnItemElement);
}

TEST_F(ScrollerTest, ShortTravelDoesNotMoveTheContent) {
    Drag({500.0f, 300.0f}, -3.0f, 5);  // 15 px, under the 20 px threshold
    EXPECT_EQ(x(), 0.0f);
    EXPECT_FALSE(scroller->swiping);
    Release();
}

TEST_F(ScrollerTest, OverscrollStopsAtTheElasticOffsetAndSettlesOnTheEndElement) {
    Drag({200.0f, 300.0f}, 20.0f, 40);  // 800 px right, beyond the first element
    // 800 px are worth 320 units, far beyond the 100 allowed past the first element.
    EXPECT_FLOAT_EQ(x(), 100.0f) << "held at ElasticOffset past the end";
    EXPECT_TRUE(scroller->outOfBounds);
    Release();
    Settle();
    EXPECT_EQ(x(), 0.0f) << "exactly on the first element, not just inside it";
    EXPECT_TRUE(scroller->isOnItemElement);
    EXPECT_FALSE(scroller->outOfBounds);

    // And past the far end.
    Drag({900.0f, 300.0f}, -25.0f, 60);
    EXPECT_FLOAT_EQ(x(), -500.0f);
    Release();
    Settle();
    EXPECT_EQ(x(), -400.0f);
    EXPECT_EQ(scroller->nearestElement, 4);
}

TEST_F(ScrollerTest, ATouchAboveTheZoneDoesNotDragButItsReleaseSnaps) {
    // Off any element but nearest to element 1, so the release has a short way to snap.
    rect->anchoredPosition.x = -130.0f;
    Frames(1);
    Drag({500.0f, 800.0f}, -10.0f, 10);
    EXPECT_FALSE(scroller->holding);
    EXPECT_EQ(x(), -130.0f);
    Release();
    Settle();
    EXPECT_EQ(x(), -100.0f);
}

TEST_F(ScrollerTest, GlidesNeverPileUp) {
    rect->anchoredPosition.x = -180.0f;
    Frames(1);
    // Each round releases again after two frames, when the glide of the round before may still be
    // running. A new glide therefore has to replace the old one.
    for (int i = 0; i < 6; ++i) {
        input.Press({500.0f, 900.0f});
        Frames(1);
        Release();
        EXPECT_LE(Sequences(), 1u) << "release " << i;
    }
    // A new drag stops the glide too.
    Drag({500.0f, 300.0f}, -10.0f, 3);
    EXPECT_LE(Sequences(), 1u);
    Release();
    Settle();
    EXPECT_EQ(Sequences(), 0u);
    EXPECT_TRUE(scroller->isOnItemElement);
}

TEST_F(ScrollerTest, ConstantWorkPerFrameWhileDraggingAndGliding) {
    // The state a frame touches does not grow with the frames played.
    for (int round = 0; round < 5; ++round) {
        Drag({800.0f, 300.0f}, -12.0f, 30);
        // Exactly one while the finger is down; after the release there may be none, if the row
        // has nothing left to do.
        EXPECT_EQ(Sequences(), 1u) << "one drag";
        Release();
        EXPECT_LE(Sequences(), 1u) << "one glide";
        Frames(30);
    }
    Settle();
    EXPECT_EQ(Sequences(), 0u);
}

TEST_F(ScrollerTest, ZeroSpacingSkipsSnapping) {
    // The nearest element comes from x divided by the spacing, and 0 / 0 gives NaN. Once in the
    // position, a NaN would stay there, hence the check for a finite x.
    scroller->SetScrollSize(0.0f, 5);
    rect->anchoredPosition.x = 0.0f;
    Frames(1);
    EXPECT_EQ(scroller->nearestElement, 0);
    input.Press({500.0f, 900.0f});
    Frames(1);
    Release();
    Settle();
    EXPECT_TRUE(std::isfinite(x()));
    EXPECT_EQ(scroller->nearestElement, 0);
}

TEST(SpriteScrollUtility, NextPositionFollowsTheLastSprite) {
    kiln::World world;
    std::vector<kiln::Transform*> chain;
    EXPECT_TRUE(SpriteScrollUtility::isFirstElement(chain));
    // With an empty chain the given number is the x of the first element, and y and z are 0.
    EXPECT_EQ(SpriteScrollUtility::FindNextElementPosition(chain, 3.0f), glm::vec3(3.0f, 0.0f, 0.0f));
    kiln::Entity& a = world.Create("a");
    a.Add<kiln::Sprite>().size = {2.0f, 1.0f};
    a.transform().SetPosition({1.0f, 4.0f, 0.5f});
    a.transform().SetLocalScale({1.5f, 1.0f, 1.0f});
    chain.push_back(&a.transform());
    EXPECT_FALSE(SpriteScrollUtility::isFirstElement(chain));
    // The next element takes y and z from the last sprite, while x goes on by 3, from 1 to 4.
    EXPECT_EQ(SpriteScrollUtility::FindNextElementPosition(chain, 3.0f), glm::vec3(4.0f, 4.0f, 0.5f));
}

}  // namespace
