/*
 * Builds a dialog of five star buttons and a decline button in the running world and remembers the
 * answer for the rest of the run. A pressed button stores its star count before it runs the
 * caller's callback, so LastRating() already gives the new value inside that callback.
 */
#include "services/rating_prompt.h"

#include <memory>
#include <string>

#include "core/world.h"
#include "device/log.h"
#include "services/app_info.h"
#include "services/native_dialog.h"

namespace kiln {
namespace {
int g_lastRating = 0;
}

int LastRating() { return g_lastRating; }

NativeDialog* ShowRatingPrompt(std::function<void(int)> onDone, Component* owner) {
    World* world = World::Current();
    if (!world) {
        LogWarning("rating prompt not shown, no world is running");
        return nullptr;
    }
    // All six buttons hold this one callback through a shared pointer, since onDone can be moved
    // from only once.
    auto done = std::make_shared<std::function<void(int)>>(std::move(onDone));
    auto answer = [done](int stars) {
        return [done, stars] {
            g_lastRating = stars;
            if (*done) (*done)(stars);
        };
    };
    DialogContent dialog{"Enjoying " + AppInfo::productName + "?", "Tap a star to rate it.", {}, {}};
    std::vector<DialogButton> stars;
    // Labels "1 ★" to "5 ★": the font draws the star, the number says what it gives.
    for (int i = 1; i <= 5; ++i) stars.push_back({std::to_string(i) + " \u2605", answer(i)});
    dialog.buttonRows.push_back(std::move(stars));
    dialog.buttonRows.push_back({DialogButton{"Not Now", answer(0)}});
    return NativeDialog::Open(*world, std::move(dialog), owner);
}

}  // namespace kiln
