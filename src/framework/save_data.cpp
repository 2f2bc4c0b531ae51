/*
 * Builds, copies and range-checks the saved progress record. The integer limits sit in one table
 * that ClampToRanges walks through member pointers, while the volumes and the character list have
 * their own checks. Clamping edits the record in place and returns one text per change, so an
 * empty result means that nothing was out of range.
 */
#include "framework/save_data.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

std::shared_ptr<SaveData> SaveData::Instance;

// The parameter order differs from the member order, and most parameters are ints, so two swapped
// arguments still compile. Volumes, haptics and the digest keep their defaults.
SaveData::SaveData(int level, int subLevel, int coins, int playerLevel, int playerBaseSpeed,
                   int lastDistanceCovered, int distanceToCover, int playerLevelPrice,
                   std::vector<PlayerData> playersData, int ostrelAdsCounter, int ostrelAdsConditionalCounter,
                   bool rateShowed)
    : Level(level),
      PlayerLevel(playerLevel),
      SubLevel(subLevel),
      Coins(coins),
      PlayerBaseSpeed(playerBaseSpeed),
      PlayerLevelPrice(playerLevelPrice),
      LastDistanceCovered(lastDistanceCovered),
      DistanceToCover(distanceToCover),
      RateShowed(rateShowed),
      PlayersData(std::move(playersData)),
      OstrelAdsCounter(ostrelAdsCounter),
      OstrelAdsConditionalCounter(ostrelAdsConditionalCounter) {}

// A record with MusicVolume 0.3 and 120 coins gives a copy with 1.0 and 120, so a volume change
// does not alter the canonical form. A field added to the constructor must also be passed here, in
// the same position.
SaveData SaveData::SaveObjectCreator() const {
    return SaveData(Level, SubLevel, Coins, PlayerLevel, PlayerBaseSpeed, LastDistanceCovered,
                    DistanceToCover, PlayerLevelPrice, PlayersData, OstrelAdsCounter,
                    OstrelAdsConditionalCounter, RateShowed);
}

// Upgrades add 50 to the price and 1 to the speed (up to 50) per level, the
// level flow raises Level by one per distance goal and the goal by 300 ft.
const SaveData::IntRange SaveData::kIntRanges[10] = {
    {"Level", &SaveData::Level, 1, kMaxLevel},
    {"PlayerLevel", &SaveData::PlayerLevel, 1, kMaxLevel},
    {"SubLevel", &SaveData::SubLevel, 0, 100},
    {"Coins", &SaveData::Coins, 0, kMaxCount},
    {"PlayerBaseSpeed", &SaveData::PlayerBaseSpeed, 12, 50},
    {"PlayerLevelPrice", &SaveData::PlayerLevelPrice, 50, 50 * kMaxLevel},
    {"LastDistanceCovered", &SaveData::LastDistanceCovered, 0, kMaxCount},
    {"DistanceToCover", &SaveData::DistanceToCover, 1000, kMaxCount},
    {"OstrelAdsCounter", &SaveData::OstrelAdsCounter, 0, kMaxCount},
    {"OstrelAdsConditionalCounter", &SaveData::OstrelAdsConditionalCounter, 0, kMaxCount},
};

std::vector<std::string> SaveData::ClampToRanges() {
    std::vector<std::string> fixes;
    for (const IntRange& r : kIntRanges) {
        // A reference, so the assignment below writes to the record itself. Level 0 becomes 1 and
        // reports "Level 0 is outside 1 .. 1000000; set to 1".
        int& value = this->*r.member;
        const int clamped = std::clamp(value, r.min, r.max);
        if (clamped != value) {
            fixes.push_back(std::string(r.field) + " " + std::to_string(value) + " is outside " +
                            std::to_string(r.min) + " .. " + std::to_string(r.max) + "; set to " +
                            std::to_string(clamped));
            value = clamped;
        }
    }
    auto volume = [&fixes](const char* field, float& value) {
        // Tested first because every ordered comparison with NaN is false, so NaN would pass the
        // range test below as valid.
        if (std::isnan(value)) {
            fixes.push_back(std::string(field) + " is not a number; set to 1");
            value = 1.0f;
        } else if (value < 0.0f || value > 1.0f) {
            const float clamped = std::clamp(value, 0.0f, 1.0f);
            char shown[32];
            std::snprintf(shown, sizeof shown, "%g", static_cast<double>(value));
            // The clamped value is exactly 0 or 1 here, so the cast to int loses nothing: 1.5 is
            // shown as 1.5 and set to 1.
            fixes.push_back(std::string(field) + " " + shown + " is outside 0 .. 1; set to " +
                            std::to_string(static_cast<int>(clamped)));
            value = clamped;
        }
    };
    volume("MusicVolume", MusicVolume);
    volume("SFXVolume", SFXVolume);
    if (PlayersData.size() > kMaxPlayers) {
        // The text is built before the resize because it quotes the old size. Shorter lists are
        // not padded.
        fixes.push_back("PlayersData has " + std::to_string(PlayersData.size()) + " entries; the first " +
                        std::to_string(kMaxPlayers) + " are kept");
        PlayersData.resize(kMaxPlayers);
    }
    return fixes;
}
