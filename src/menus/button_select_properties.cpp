/*
 * Works out whether an item is unlocked and the text that tells the player how to unlock it.
 * CalculateMessage takes the lifetime counters from the live ScoreHandler, or else from the
 * preference store, and compares the one chosen by the cost type with the price. A first unlock is
 * written to a comma list in the store, and from then on that record outranks the counters.
 */
#include "menus/button_select_properties.h"

#include <algorithm>
#include <string_view>

#include "core/entity.h"
#include "menus/comma_list.h"
#include "race/score_handler.h"
#include "storage/preference_store.h"

namespace {

struct Counters {
    int specialPoints = 0;
    int numberOfGames = 0;
    int highScore = 0;
    int lifetimeScore = 0;
};

Counters ReadCounters() {
    if (const ScoreHandler* s = ScoreHandler::instance)
        return {s->specialPoints, s->numberOfGames, s->highScore, s->lifetimeScore};
    // Before the scene's score keeper exists the stored values are the same.
    const kiln::PreferenceStore& store = kiln::PreferenceStore::Current();
    return {store.GetInt("SPECIALPOINTS"), store.GetInt("NUMBEROFGAMES"), store.GetInt("HIGHSCORE"),
            store.GetInt("LIFETIMESCORE")};
}

std::string Progress(int have, int p) { return " (" + std::to_string(have) + "/" + std::to_string(p) + ")"; }

}  // namespace

bool ButtonSelectProperties::RecordedUnlocked(const std::string& name) {
    return CommaListHas(kiln::PreferenceStore::Current().GetString(kUnlockedItemsKey), name);
}

void ButtonSelectProperties::RecordUnlocked(const std::string& name) {
    kiln::PreferenceStore& store = kiln::PreferenceStore::Current();
    const std::string list = store.GetString(kUnlockedItemsKey);
    // The check keeps a name from being listed twice, and the trailing comma is the separator
    // CommaListHas splits on.
    if (!CommaListHas(list, name)) store.SetString(kUnlockedItemsKey, list + name + ",");
}

void ButtonSelectProperties::CalculateMessage() {
    const Counters c = ReadCounters();
    const int p = price;
    // The inner max keeps the upper bound from dropping below 0, which std::clamp does not allow.
    // With a price of 50, a counter of 70 becomes 50 and shows (50/50), while 20 stays 20 and
    // shows (20/50).
    auto clamp = [p](int v) { return std::clamp(v, 0, std::max(p, 0)); };
    // The entity's name is the key of the record, so a renamed item loses its recorded unlock and
    // is judged by the counters again.
    const std::string& name = entity().name();
    const bool recorded = costType != CostType::nothing && RecordedUnlocked(name);
    // A recorded unlock shows its condition as met.
    switch (costType) {
        case CostType::landing: {
            const int have = recorded ? p : clamp(c.specialPoints);
            isUnlocked = have == p;
            infoMessage = "Land " + std::to_string(p) + " times correctly to unlock" + Progress(have, p);
            break;
        }
        case CostType::games: {
            const int have = recorded ? p : clamp(c.numberOfGames);
            isUnlocked = have == p;
            infoMessage = "Play " + std::to_string(p) + " times to unlock" + Progress(have, p);
            break;
        }
        case CostType::score:
            isUnlocked = recorded || c.highScore >= p;
            infoMessage = "Get more than " + std::to_string(p) + " points in a game to unlock";
            break;
        case CostType::lifetimescore: {
            const int have = recorded ? p : clamp(c.lifetimeScore);
            isUnlocked = have == p;
            infoMessage = "Get a total score of " + std::to_string(p) + " to unlock" + Progress(have, p);
            break;
        }
        case CostType::nothing:
            isUnlocked = true;
            infoMessage.clear();
            break;
    }
    if (isUnlocked && !recorded && costType != CostType::nothing) RecordUnlocked(name);
}
