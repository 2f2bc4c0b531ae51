/*
 * Gathers one race's figures into a JSON object, first from the route and the live game objects,
 * then from the save file on disk. A missing player, dunes manager or gameplay object gives false,
 * zero or empty text instead of failing.
 */
#include "game/race_summary.h"

#include <string>

#include "framework/game_manager.h"
#include "framework/lumo_save_system.h"
#include "game/game_route.h"
#include "game/race_scene.h"
#include "menus/lumo_gameplay.h"
#include "race/ball_manager.h"
#include "race/dunes_manager.h"
#include "race/players_manager.h"
#include "storage/files.h"

kiln::json::Json RouteRaceSummary(GameRoute& route, double wallMilliseconds) {
    kiln::json::Json out;
    const RaceTally& tally = route.tally();
    const BallManager* player = route.player();
    const Lumo_GamePlay* gp = Lumo_GamePlay::instance;
    out["race"] = route.racesSettled();
    out["hills"] = DunesManager::instance ? DunesManager::instance->LevelLength : 0;
    out["landings"] = {{"perfect", tally.perfect}, {"smooth", tally.smooth}, {"bad", tally.bad}, {"unjudged", tally.unjudged}};
    out["bestCombo"] = tally.bestCombo;
    out["boosts"] = tally.boosts;
    out["landed"] = player && player->Landed;
    out["distanceFeet"] = GameManager::Instance().EndDistanceScore;
    int playerPlace = 0;
    if (const PlayersManager* players = PlayersManager::Instance) {
        // Place is the index plus one: an entry at index 2 gives 3. Zero means the player is not
        // in the results, and with a repeated name the last entry counts.
        for (size_t i = 0; i < players->Result.size(); ++i) {
            if (players->Result[i].Name == kPlayerRacerName) playerPlace = static_cast<int>(i) + 1;
        }
    }
    out["playerPlace"] = playerPlace;
    out["coinsPicked"] = GameManager::Instance().Score;
    out["gameSeconds"] = route.world().time().time - route.raceStartedAt();
    out["wallMilliseconds"] = wallMilliseconds;
    out["outcome"] = gp ? gp->outcome() : "";
    out["reward"] = gp ? gp->creditedCoins() : 0;
    // Progress as the file holds it.
    std::string text;
    kiln::json::Json save;
    // If reading, parsing or the object check fails, the four progress keys are left out and
    // "saveFile" appears instead, so readers must not rely on them. In a valid object, a missing
    // key reads as 0.
    if (kiln::files::ReadText(Lumo_SaveSystem::GetSavePath(), text) && kiln::json::Parse(text, save) && save.is_object()) {
        out["coins"] = save.value("Coins", 0);
        out["level"] = save.value("Level", 0);
        out["distanceToCover"] = save.value("DistanceToCover", 0);
        out["lastDistanceCovered"] = save.value("LastDistanceCovered", 0);
    } else {
        out["saveFile"] = "unreadable";
    }
    return out;
}
