/*
 * Shows the names in a dialog whose single button runs onClosed, or returns null when no world is
 * running. An empty list becomes a message instead. Naming an owner keeps onClosed from running
 * after that owner is destroyed.
 */
#include "services/leaderboard_list.h"

#include "core/world.h"
#include "device/log.h"
#include "services/native_dialog.h"

namespace kiln {

NativeDialog* ShowLeaderboardList(const std::vector<std::string>& leaderboards, std::function<void()> onClosed,
                                  Component* owner) {
    World* world = World::Current();
    if (!world) {
        LogWarning("leaderboards not shown, no world is running");
        return nullptr;
    }
    DialogContent dialog{"Leaderboards", leaderboards.empty() ? "No leaderboards yet." : "", leaderboards, {}};
    dialog.buttonRows.push_back({DialogButton{"Done", std::move(onClosed)}});
    return NativeDialog::Open(*world, std::move(dialog), owner);
}

}  // namespace kiln
