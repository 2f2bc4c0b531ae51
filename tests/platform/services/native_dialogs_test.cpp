// Alerts, the share sheet, the rating prompt and the leaderboard list,
// answered through presses on their real UI buttons.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/entity.h"
#include "core/world.h"
#include "input/input.h"
#include "input/scripted_input.h"
#include "services/alert_dialog.h"
#include "services/leaderboard_list.h"
#include "services/native_dialog.h"
#include "services/rating_prompt.h"
#include "services/share_sheet.h"
#include "ui/button.h"
#include "ui/rect_transform.h"
#include "ui/text.h"
#include "ui/ui_service.h"

namespace kiln {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class NativeDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        ui.SetScreenSize({1080, 1920});
        world.AddService(script);
        world.AddService(ui);
    }
    void TearDown() override { Input::Reset(); }

    // screenRect holds left, top, width and height: (100, 200, 300, 80) gives the centre (250,
    // 240). It is filled in by layout, so a frame has to run after the dialog opens.
    static glm::vec2 Centre(const Entity& e) {
        const glm::vec4 r = e.Get<RectTransform>()->screenRect;
        return {r.x + r.z * 0.5f, r.y + r.w * 0.5f};
    }
    // Press and release each get a frame of their own, so the UI sees them as two separate states.
    // Both have been handled when this returns.
    void TapAt(glm::vec2 p) {
        script.Press(p);
        world.Step(kFrame);
        script.Release();
        world.Step(kFrame);
    }
    // Lays the dialog out, then presses and releases over the labelled button.
    void Tap(NativeDialog* dialog, const std::string& label) {
        // A failed ASSERT leaves only this helper; the calling test runs on, so tests check their
        // callback's result as well.
        ASSERT_NE(dialog, nullptr);
        world.Step(kFrame);
        Button* b = dialog->ButtonLabelled(label);
        ASSERT_NE(b, nullptr) << label;
        TapAt(Centre(b->entity()));
    }
    static std::string TextOf(const NativeDialog& d, const char* child) {
        for (Transform* panel : d.transform().children()) {
            for (Transform* c : panel->children()) {
                if (c->entity().name() == child) return c->entity().Get<Text>()->text();
            }
        }
        return "<none>";
    }

    World world;
    ScriptedInput script;
    UiService ui;
};

TEST_F(NativeDialogs, AOneButtonAlertClosesOnItsButtonAndAnswersOnce) {
    int closed = 0;
    NativeDialog* d = ShowAlert("Unavailable", "No video available at this time.", "Ok", [&] { ++closed; });
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(TextOf(*d, "Title"), "Unavailable");
    EXPECT_EQ(TextOf(*d, "Message"), "No video available at this time.");
    ASSERT_EQ(d->buttons().size(), 1u);
    world.Step(kFrame);
    // The position is kept because the button is gone after the first tap; the second tap then
    // presses the same spot with no dialog there.
    const glm::vec2 ok = Centre(d->buttons()[0]->entity());

    TapAt(ok);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(NativeDialog::OpenDialogs(world).empty());
    EXPECT_EQ(world.Find<NativeDialog>(true), nullptr);  // removed at the end of the frame
    TapAt(ok);
    EXPECT_EQ(closed, 1);
}

TEST_F(NativeDialogs, ATwoButtonAlertReportsThePressedButtonOnTheGameThread) {
    for (const char* pressed : {"Purchase", "Cancel"}) {
        // An optional tells "not answered yet" apart from an answer with an empty label. Each pass
        // opens a new dialog, since the press in the pass before closed the last one.
        std::optional<std::string> answer;
        std::thread::id answeredOn;
        NativeDialog* d = ShowAlert("Confirm your purchase", "Do you want to buy Sky Ball for 300 Coins?",
                                    "Purchase", "Cancel", [&](const std::string& label) {
                                        answer = label;
                                        answeredOn = std::this_thread::get_id();
                                    });
        world.Step(kFrame);
        EXPECT_FALSE(answer);
        Tap(d, pressed);
        ASSERT_TRUE(answer) << pressed;
        EXPECT_EQ(*answer, pressed);
        EXPECT_EQ(answeredOn, std::this_thread::get_id());
    }
}

TEST_F(NativeDialogs, ADialogCatchesTouchesMeantForTheGame) {
    int closed = 0;
    ShowAlert("Player Unlocked", " You have unlocked Pip.", "Ok", [&] { ++closed; });
    world.Step(kFrame);
    script.Press({60, 60});  // the shaded corner, far from the panel
    world.Step(kFrame);
    // The finger is still down in this frame, so false means the dialog kept the touch from the
    // game, and not that there was no touch.
    EXPECT_FALSE(Input::raceTouch());
    script.Release();
    world.Step(kFrame);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(NativeDialog::OpenDialogs(world).size(), 1u);
}

TEST_F(NativeDialogs, TheAnswerOfADestroyedOwnerIsDropped) {
    struct Asker : Component {};
    Entity& e = world.Create("asker");
    Asker& asker = e.Add<Asker>();
    int answers = 0;
    // The last argument ties the answer to asker. Once that component is gone the button still
    // closes the dialog, but the callback is not run.
    NativeDialog* d = ShowAlert("Share Successfull", "Thank you for sharing our game.", "Ok", [&] { ++answers; },
                                &asker);
    world.Destroy(e);
    // Tap steps the world once before it presses, so a whole frame lies between the destroy and
    // the answer.
    Tap(d, "Ok");
    EXPECT_EQ(answers, 0);
    EXPECT_TRUE(NativeDialog::OpenDialogs(world).empty());
}

TEST_F(NativeDialogs, ADialogStaysOverASceneLoad) {
    world.RegisterScene("Next", [](World& w) { w.Create("thing"); });
    int closed = 0;
    NativeDialog* d = ShowAlert("Purchase Failed", " You need 300 coins to buy this item.", "Ok", [&] { ++closed; });
    world.LoadSceneNow("Next");
    // The pointer from before the load is used again here, so the test needs the very same dialog
    // to live on, with its callback, and not a copy made for the new scene.
    Tap(d, "Ok");
    EXPECT_EQ(closed, 1);
}

TEST_F(NativeDialogs, TheShareSheetShowsTextAndAddressAndReportsSharedOrClosed) {
    for (auto [label, expected] : {std::pair{"Share", ShareResult::Shared}, std::pair{"Close", ShareResult::Closed}}) {
        std::optional<ShareResult> result;
        NativeDialog* d = ShowShareSheet({"Sandglide - Google Store \nRace the dunes!",
                                          "https://play.example.org/store/apps/details?id=com.wendlow.sandglide"},
                                         [&](ShareResult r) { result = r; });
        ASSERT_NE(d, nullptr);
        // Read before the tap, because either button closes the sheet and its texts go with it.
        const std::string shown = TextOf(*d, "Message");
        EXPECT_NE(shown.find("Race the dunes!"), std::string::npos);
        EXPECT_NE(shown.find("Sandglide - Google Store"), std::string::npos);
        // The address is wrapped over lines like any long word.
        std::string unwrapped;
        // Dropping the line breaks joins the wrapped pieces again. It also removes the break that
        // belongs to the message, which does not matter as only the address is searched for.
        for (char c : shown) {
            if (c != '\n') unwrapped += c;
        }
        EXPECT_NE(unwrapped.find("https://play.example.org/store/apps/details?id=com.wendlow.sandglide"),
                  std::string::npos);
        Tap(d, label);
        ASSERT_TRUE(result) << label;
        EXPECT_EQ(*result, expected) << label;
    }
}

TEST_F(NativeDialogs, TheRatingPromptGivesTheStarsOrNothing) {
    // Not Now still runs the callback, with 0, so the optional tells a dismissed prompt from one
    // that never answered.
    for (auto [label, stars] : {std::pair{"4 \u2605", 4}, std::pair{"1 \u2605", 1}, std::pair{"Not Now", 0}}) {
        std::optional<int> given;
        NativeDialog* d = ShowRatingPrompt([&](int s) { given = s; });
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->title(), "Enjoying Sandglide?");
        EXPECT_EQ(d->buttons().size(), 6u);
        Tap(d, label);
        ASSERT_TRUE(given) << label;
        EXPECT_EQ(*given, stars);
        // The last rating is replaced each time, also by a lower one or by a dismissal: it reads
        // 4, then 1, then 0.
        EXPECT_EQ(LastRating(), stars);
    }
}

TEST_F(NativeDialogs, TheLeaderboardListShowsEveryBoardUntilDone) {
    bool done = false;
    NativeDialog* d = ShowLeaderboardList({"Longest Flight", "Most Coins"}, [&] { done = true; });
    ASSERT_NE(d, nullptr);
    // The rows are named by their index from 0, in the order the boards were passed.
    EXPECT_EQ(TextOf(*d, "List 0"), "Longest Flight");
    EXPECT_EQ(TextOf(*d, "List 1"), "Most Coins");
    Tap(d, "Done");
    EXPECT_TRUE(done);

    // The callback may be left out, and an empty list shows a message in place of rows.
    NativeDialog* none = ShowLeaderboardList({});
    EXPECT_EQ(TextOf(*none, "Message"), "No leaderboards yet.");
}

// Joins the dialog fixture with a screen size as parameter, so the same test body runs once for
// each size listed below.
class DialogLayout : public NativeDialogs, public ::testing::WithParamInterface<glm::vec2> {};

TEST_P(DialogLayout, EveryButtonLiesOnTheScreenInsideThePanel) {
    const glm::vec2 screen = GetParam();
    // Replaces the 1080 by 1920 set in SetUp. It comes before the dialog is opened and laid out,
    // so the first layout already uses the size under test.
    ui.SetScreenSize(screen);
    NativeDialog* d = ShowRatingPrompt();
    world.Step(kFrame);
    // The panel is found by position, as the dialog's second child, so this depends on the order
    // in which the dialog adds its children.
    const glm::vec4 panel = d->transform().children()[1]->entity().Get<RectTransform>()->screenRect;
    EXPECT_GE(panel.x, 0.0f);
    EXPECT_GE(panel.y, 0.0f);
    // Left plus width is the right edge: a panel at 90 that is 900 wide ends at 990, inside a
    // screen of 1080.
    EXPECT_LE(panel.x + panel.z, screen.x);
    EXPECT_LE(panel.y + panel.w, screen.y);
    for (Button* b : d->buttons()) {
        const glm::vec4 r = b->entity().Get<RectTransform>()->screenRect;
        EXPECT_GE(r.x, panel.x);
        EXPECT_GE(r.y, panel.y);
        EXPECT_LE(r.x + r.z, panel.x + panel.z);
        EXPECT_LE(r.y + r.w, panel.y + panel.w);
    }
    // The tap goes through real input, so it also shows that the button can be reached at this
    // size.
    Tap(d, "Not Now");
    EXPECT_TRUE(NativeDialog::OpenDialogs(world).empty());
}

// Two resolutions, each upright and on its side, so both width and height take their turn as the
// tight side.
INSTANTIATE_TEST_SUITE_P(Orientations, DialogLayout,
                         ::testing::Values(glm::vec2(1080, 1920), glm::vec2(1920, 1080), glm::vec2(720, 1280),
                                           glm::vec2(1280, 720)));

TEST(DialogWrap, LinesBreakAtSpacesAndLongWordsAreCut) {
    // "one two" fills the limit of 7 exactly. With " three" it would be 13 characters, so the line
    // breaks at that space and the space is dropped.
    EXPECT_EQ(NativeDialog::Wrap("one two three", 7), (std::vector<std::string>{"one two", "three"}));
    // A blank line in the text stays as an empty entry.
    EXPECT_EQ(NativeDialog::Wrap("a\n\nb", 7), (std::vector<std::string>{"a", "", "b"}));
    // Without a space to break at, the word is cut after every 4 characters and the last 2 form a
    // shorter line.
    EXPECT_EQ(NativeDialog::Wrap("abcdefghij", 4), (std::vector<std::string>{"abcd", "efgh", "ij"}));
    // Characters, not bytes: five two-byte letters fit a line of five.
    EXPECT_EQ(NativeDialog::Wrap("\u00e9\u00e9\u00e9\u00e9\u00e9 x", 5),
              (std::vector<std::string>{"\u00e9\u00e9\u00e9\u00e9\u00e9", "x"}));
}

}  // namespace
}  // namespace kiln
