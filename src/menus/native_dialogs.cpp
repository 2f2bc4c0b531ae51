/*
 * Draws the game's dialogs as ordinary UI entities. The alert, the two-button alert, the share
 * sheet and the rating prompt all go through Popup, which records the text, builds a canvas with
 * one or two buttons and answers with the label of the one clicked. The share sheet turns that
 * label into a bool. The record of the last dialog and the count are shared by every dialog until
 * ResetForTests clears them.
 */
#include "menus/native_dialogs.h"

#include "device/log.h"
#include "menus/ui_build.h"
#include "ui/canvas.h"

namespace NativeDialogs {
namespace {

Shown lastShown;
int count = 0;

// Builds the popup with its buttons; a click closes it and then answers.
void Popup(const std::string& title, const std::string& message, const std::string& first,
           const std::string& second, std::function<void(const std::string&)> done) {
    // Recorded before the world is looked up, so a dialog counts even when nothing can be drawn.
    lastShown = {title, message};
    ++count;
    kiln::LogInfo("dialog: " + title + " - " + message);
    kiln::World* world = kiln::World::Current();
    // Without a world nobody can click, so the first button is taken as the answer at once, inside
    // this call. For the share sheet that means done(true).
    if (!world) {
        if (done) done(first);
        return;
    }
    using namespace ui_build;
    kiln::Entity& root = world->Create("NativeDialog");
    auto& canvas = root.Add<kiln::Canvas>();
    canvas.referenceResolution = {1920.0f, 1080.0f};
    canvas.sortingOrder = 500;
    kiln::Entity& shade = world->Create("Shade", &root.transform());
    Fill(shade);
    Picture(shade, "", kiln::Color(0.0f, 0.0f, 0.0f, 0.45f), true);
    kiln::Entity& box = world->Create("Box", &root.transform());
    At(box, {0.5f, 0.5f}, {900.0f, 420.0f});
    Picture(box, "ui_panel", kiln::Color(0.96f, 0.94f, 0.9f, 1.0f), true);
    kiln::Entity& head = world->Create("Title", &box.transform());
    Rect(head, {0.0f, 1.0f}, {1.0f, 1.0f}, {-40.0f, 80.0f}, {0.0f, -30.0f}, {0.5f, 1.0f});
    Label(head, 48, title).color = kiln::Color(0.1f, 0.1f, 0.1f, 1.0f);
    kiln::Entity& body = world->Create("Message", &box.transform());
    Rect(body, {0.0f, 0.0f}, {1.0f, 1.0f}, {-60.0f, -220.0f}, {0.0f, 20.0f});
    Label(body, 34, message).color = kiln::Color(0.2f, 0.2f, 0.2f, 1.0f);
    // The click comes on a later frame, when the popup may already be gone, so the closure keeps a
    // weak handle and its own copy of done.
    kiln::Weak<kiln::Entity> self = root.weak();
    auto answer = [self, done](const std::string& pressed) {
        if (kiln::Entity* e = self.get()) e->world().Destroy(*e);
        if (done) done(pressed);
    };
    // An empty second label means one centred button. Otherwise the two centres lie 320 apart,
    // which leaves 60 between buttons 260 wide.
    if (second.empty()) {
        MakeButton(*world, box, first.c_str(), first, {0.5f, 0.0f}, {260.0f, 90.0f}, {0.0f, 80.0f},
                   [answer, first] { answer(first); });
    } else {
        MakeButton(*world, box, first.c_str(), first, {0.5f, 0.0f}, {260.0f, 90.0f}, {-160.0f, 80.0f},
                   [answer, first] { answer(first); });
        MakeButton(*world, box, second.c_str(), second, {0.5f, 0.0f}, {260.0f, 90.0f}, {160.0f, 80.0f},
                   [answer, second] { answer(second); }, kiln::Color(0.6f, 0.6f, 0.6f, 1.0f));
    }
}

}  // namespace

void ShowAlert(const std::string& title, const std::string& message, const std::string& button) {
    Popup(title, message, button, "", nullptr);
}

void ShowTwoButtonAlert(const std::string& title, const std::string& message, const std::string& first,
                        const std::string& second, std::function<void(const std::string&)> done) {
    Popup(title, message, first, second, std::move(done));
}

void ShowShareSheet(const std::string& text, const std::string& url, std::function<void(bool)> done) {
    Popup("Share", text + " " + url, "Share", "Close",
          [done](const std::string& pressed) {
              // Compares with the first label passed above; the two strings must stay equal.
              if (done) done(pressed == "Share");
          });
}

void ShowRatingPrompt() { Popup("Enjoying Sandglide?", "Tap a star to rate it on the store.", "Ok", "", nullptr); }

const Shown& last() { return lastShown; }
int shownCount() { return count; }
void ResetForTests() {
    lastShown = {};
    count = 0;
}

}  // namespace NativeDialogs
