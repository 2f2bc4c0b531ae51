/*
 * Checks the three race messages: landing, points and sky. The fixture gives Messages only the
 * texts, each with an animation on its own object, and the component has to find the animations
 * itself. A trigger sets the text, shows it and plays the animation. The tests compare the wording
 * for each value and then what a second trigger does while the first animation still runs.
 */
#include "race/messages.h"

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/world.h"
#include "render/animation.h"

namespace {

// The three texts, each with a one-second pop animation on its object.
class MessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.BeginBuild();
        auto& root = world.Create("Messages");
        messages = &root.Add<Messages>();
        messages->landingMessage = NewText(root, "Landing");
        messages->pointMessage = NewText(root, "Points");
        messages->skyMessage = NewText(root, "Sky");
        world.EndBuild();
        world.Step(0.02);
    }
    // Returns a weak handle to the text, which is all that Messages is given. The clip has a
    // length but no content, so a test can follow its playing state and time and nothing else.
    kiln::Weak<kiln::Text> NewText(kiln::Entity& parent, const char* name) {
        auto& e = world.Create(name, &parent.transform());
        auto& text = e.Add<kiln::Text>();
        auto clip = std::make_shared<kiln::AnimationClip>();
        clip->name = "Pop";
        clip->length = 1.0f;
        e.Add<kiln::Animation>().AddClip(clip);
        return text.weak<kiln::Text>();
    }
    void Run(double seconds) { world.RunFor(seconds, 0.02); }

    kiln::World world;
    Messages* messages = nullptr;
};

TEST_F(MessagesTest, TextsStartHidden) {
    EXPECT_EQ(Messages::instance, messages);
    EXPECT_FALSE(messages->landingMessage->enabled());
    EXPECT_FALSE(messages->pointMessage->enabled());
    EXPECT_FALSE(messages->skyMessage->enabled());
    // The test never sets this handle, so it being valid shows that Messages looked up the
    // animation next to the text.
    EXPECT_TRUE(messages->skyMessageAnimation);
}

struct TextCase {
    const char* name;
    std::function<void(Messages&)> trigger;
    // Pointers to members, so one test body can check whichever text and animation the case names.
    kiln::Weak<kiln::Text> Messages::*text;
    kiln::Weak<kiln::Animation> Messages::*animation;
    const char* expected;
};
// Lets the test library print a case by its name. It is found by argument lookup, so it has to
// stay in the namespace of TextCase.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class MessageTexts : public MessagesTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(MessageTexts, ShowTheirTextAndPlay) {
    const TextCase& c = GetParam();
    c.trigger(*messages);
    const kiln::Text& text = *(messages->*c.text);
    EXPECT_TRUE(text.enabled());
    EXPECT_EQ(text.text(), c.expected);
    EXPECT_TRUE((messages->*c.animation)->isPlaying()) << "plays even with an empty text";
}

// Values outside the known ones are included: landing value 3 and sky type 0 give an empty text.
// The plus sign is put in front of any number, which is why -3 reads "+-3". The names become parts
// of test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, MessageTexts,
    ::testing::Values(
        TextCase{"PerfectLanding", [](Messages& m) { m.TriggerLandingMessage(4); }, &Messages::landingMessage,
                 &Messages::landingMessageAnimation, "PERFECT LANDING\nX4"},
        TextCase{"SmoothLanding", [](Messages& m) { m.TriggerLandingMessage(2); }, &Messages::landingMessage,
                 &Messages::landingMessageAnimation, "SMOOTH LANDING\nX2"},
        TextCase{"OtherLandingIsEmpty", [](Messages& m) { m.TriggerLandingMessage(3); }, &Messages::landingMessage,
                 &Messages::landingMessageAnimation, ""},
        TextCase{"Points", [](Messages& m) { m.TriggerPointMessage(25); }, &Messages::pointMessage,
                 &Messages::pointMessageAnimation, "+25"},
        TextCase{"NegativePoints", [](Messages& m) { m.TriggerPointMessage(-3); }, &Messages::pointMessage,
                 &Messages::pointMessageAnimation, "+-3"},
        TextCase{"ToTheStars", [](Messages& m) { m.TriggerSkyMessage(7, 1); }, &Messages::skyMessage,
                 &Messages::skyMessageAnimation, "TO THE STARS...\n+7"},
        TextCase{"AndBeyond", [](Messages& m) { m.TriggerSkyMessage(7, 2); }, &Messages::skyMessage,
                 &Messages::skyMessageAnimation, "...AND BEYOND!\n+7"},
        TextCase{"OtherSkyTypeIsEmpty", [](Messages& m) { m.TriggerSkyMessage(7, 0); }, &Messages::skyMessage,
                 &Messages::skyMessageAnimation, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessagesTest, OnlyTheSkyMessageRestartsWhenTriggeredAgain) {
    messages->TriggerSkyMessage(0, 1);
    messages->TriggerPointMessage(1);
    messages->TriggerLandingMessage(4);
    // Shorter than the one-second clip, so all three animations are still running at the second
    // trigger. Had they ended, the point and landing messages would have no running animation to
    // carry on with.
    Run(0.3);
    messages->TriggerSkyMessage(0, 2);
    messages->TriggerPointMessage(2);
    messages->TriggerLandingMessage(2);
    // The sky animation goes back to 0 and counts a second start, while the other two carry on at
    // 0.3 s with their first.
    EXPECT_NEAR(messages->skyMessageAnimation->time(), 0.0f, 1e-4f);
    EXPECT_EQ(messages->skyMessageAnimation->startCount(), 2);
    EXPECT_NEAR(messages->pointMessageAnimation->time(), 0.3f, 1e-3f);
    EXPECT_EQ(messages->pointMessageAnimation->startCount(), 1);
    EXPECT_NEAR(messages->landingMessageAnimation->time(), 0.3f, 1e-3f);
    EXPECT_EQ(messages->pointMessage->text(), "+2") << "the text changes even so";
}

}  // namespace
