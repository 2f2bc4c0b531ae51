/*
 * Checks the bonus lines of the race: the two upper markers stay hidden, the bottom line fades in
 * and out, and taking a line shows a message. The fixture builds the lines and the message texts
 * in one world and steps it once, so both components have started before a test looks at them.
 * Fades run as routines over the following frames, while messages appear within the call.
 */
#include "race/bonus_lines_manager.h"

#include <gtest/gtest.h>

#include "core/world.h"
#include "race/messages.h"
#include "render/animation.h"

namespace {

const kiln::Color kLineColor{0.9f, 0.8f, 0.2f, 0.8f};

class BonusLinesTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.BeginBuild();
        auto& root = world.Create("BonusLines");
        auto& top = world.Create("TopLine", &root.transform());
        topSprite = &top.Add<kiln::Sprite>();
        auto& sky = world.Create("SkyLine", &root.transform());
        skySprite = &sky.Add<kiln::Sprite>();
        auto& bottom = world.Create("BottomLine", &root.transform());
        bottomSprite = &bottom.Add<kiln::Sprite>();
        bottomSprite->color = kLineColor;
        lines = &root.Add<BonusLinesManager>();
        // The references are filled in before EndBuild and the first step, so that the manager
        // finds them when it starts.
        lines->topLine = top.weak();
        lines->skyLine = sky.weak();
        lines->bottomLineSprite = bottomSprite->weak<kiln::Sprite>();

        auto& m = world.Create("Messages");
        messages = &m.Add<Messages>();
        auto& text = world.Create("Sky", &m.transform()).Add<kiln::Text>();
        // Only the sky and point texts are set, as no test here triggers a landing message.
        messages->skyMessage = text.weak<kiln::Text>();
        auto& points = world.Create("Points", &m.transform()).Add<kiln::Text>();
        messages->pointMessage = points.weak<kiln::Text>();
        world.EndBuild();
        world.Step(0.02);
    }
    float Alpha() const { return bottomSprite->color.a; }

    kiln::World world;
    BonusLinesManager* lines = nullptr;
    Messages* messages = nullptr;
    kiln::Sprite* topSprite = nullptr;
    kiln::Sprite* skySprite = nullptr;
    kiln::Sprite* bottomSprite = nullptr;
};

TEST_F(BonusLinesTest, MarkersAreHiddenAndTheBottomLineStartsInvisible) {
    EXPECT_EQ(BonusLinesManager::instance, lines);
    EXPECT_FALSE(topSprite->enabled());
    EXPECT_FALSE(skySprite->enabled());
    EXPECT_TRUE(bottomSprite->enabled());
    EXPECT_EQ(lines->bottomLineSpriteStartColor, kLineColor);
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
    EXPECT_FLOAT_EQ(bottomSprite->color.r, kLineColor.r);
}

TEST_F(BonusLinesTest, FadingOutStartsFromFullColourAndEndsInvisibleAfterHalfASecond) {
    lines->FadeBottomLine(false);
    EXPECT_EQ(bottomSprite->color, kLineColor) << "from full colour, although it was invisible";
    world.RunFor(0.24, 0.02);
    // About half of the 0.5 s has passed, so the alpha is near 0.4 of its 0.8. The tolerance
    // absorbs the frame steps.
    EXPECT_NEAR(Alpha(), kLineColor.a * 0.5f, 0.05f);
    world.RunFor(0.28, 0.02);
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
    // The routine must end by itself and not linger after the fade.
    EXPECT_EQ(world.routines().CountOwnedBy(lines), 0u);
}

TEST_F(BonusLinesTest, FadingInEndsAtTheSceneColourUnderAnyFrameLength) {
    // Half a second is not a whole number of 0.033 s frames, so the last step would overshoot. The
    // exact comparison shows that the fade ends precisely on the stored colour.
    for (double frame : {0.02, 1.0 / 60.0, 0.033}) {
        // Back to the faded colour, or the later rounds would start with the result already in
        // place.
        bottomSprite->color = lines->bottomLineFadeColor;
        lines->FadeBottomLine(true);
        world.RunFor(0.6, frame);
        EXPECT_EQ(bottomSprite->color, kLineColor) << "frames of " << frame;
    }
}

TEST_F(BonusLinesTest, TakingALineShowsItsMessageWithZero) {
    lines->TakeTopLine();
    EXPECT_EQ(messages->skyMessage->text(), "TO THE STARS...\n+0");
    lines->TakeSkyLine();
    EXPECT_EQ(messages->skyMessage->text(), "...AND BEYOND!\n+0");
    lines->TakeBottomLine();
    EXPECT_EQ(messages->pointMessage->text(), "+0");
}

}  // namespace
