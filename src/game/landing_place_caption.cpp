/*
 * Puts the player's finishing place into the win caption, trying once when enabled and then every
 * frame until the standings contain the player.
 */
#include "game/landing_place_caption.h"

#include "game/race_scene.h"
#include "race/players_manager.h"
#include "ui/text.h"

std::string LandingPlaceCaption::Ordinal(int place) {
    // The last two digits settle the teens: 112 leaves 12 and keeps "th", while 122 leaves 22 and
    // gets "nd".
    const int tens = place % 100;
    const char* suffix = "th";
    if (tens < 11 || tens > 13) {
        if (place % 10 == 1) suffix = "st";
        else if (place % 10 == 2) suffix = "nd";
        else if (place % 10 == 3) suffix = "rd";
    }
    return std::to_string(place) + suffix;
}

void LandingPlaceCaption::OnEnable() {
    written_ = false;
    // Clears the text of an earlier showing, so no old place stands there while waiting.
    if (kiln::Text* t = text.get()) t->SetText("");
    written_ = Write();
}

void LandingPlaceCaption::OnFrame() {
    if (!written_) written_ = Write();
}

bool LandingPlaceCaption::Write() {
    const PlayersManager* players = PlayersManager::Instance;
    kiln::Text* t = text.get();
    if (!players || !t) return false;
    const auto& result = players->Result;
    for (size_t i = 0; i < result.size(); ++i) {
        if (result[i].Name != kPlayerRacerName) continue;
        t->SetText("You landed " + Ordinal(static_cast<int>(i) + 1) + " of " + std::to_string(result.size()));
        return true;
    }
    return false;
}
