#pragma once
#include <memory>
#include <string>
#include <vector>

struct PlayerData {
    explicit PlayerData(bool unlocked = false) : isUnlocked(unlocked) {}
    bool isUnlocked = false;

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("isUnlocked", self.isUnlocked);
    }
};

// All persistent progress. Field order is the member order of "SavedGame.json".
class SaveData {
public:
    // The single shared record; empty until GameManager.InitializeGame().
    static std::shared_ptr<SaveData> Instance;

    SaveData() = default;
    SaveData(int level, int subLevel, int coins, int playerLevel, int playerBaseSpeed,
             int lastDistanceCovered, int distanceToCover, int playerLevelPrice,
             std::vector<PlayerData> playersData, int ostrelAdsCounter, int ostrelAdsConditionalCounter,
             bool rateShowed);

    float MusicVolume = 1.0f;
    float SFXVolume = 1.0f;
    bool Haptics = true;
    int Level = 1;
    int PlayerLevel = 1;
    int SubLevel = 0;
    int Coins = 0;
    int PlayerBaseSpeed = 12;
    int PlayerLevelPrice = 50;
    int LastDistanceCovered = 0;
    int DistanceToCover = 1000;
    bool RateShowed = false;
    std::vector<PlayerData> PlayersData;
    int OstrelAdsCounter = 0;
    int OstrelAdsConditionalCounter = 0;
    std::string hashOfSaveData;

    // A copy made with the full constructor: volumes and haptics at their
    // defaults, no digest. Its JSON is the canonical form the digest covers.
    SaveData SaveObjectCreator() const;

    // The values the game itself can produce. Anyone can recompute the
    // digest, so a loaded record is held to these before it is used.
    struct IntRange {
        const char* field;
        int SaveData::*member;
        int min;
        int max;
    };
    static constexpr int kMaxCount = 1000000000;
    static constexpr int kMaxLevel = 1000000;
    static constexpr size_t kMaxPlayers = 1000;
    static const IntRange kIntRanges[10];
    // Moves every value into its range (volumes into 0 .. 1, NaN to the
    // default, the character list cut to kMaxPlayers); one line per field changed.
    std::vector<std::string> ClampToRanges();

    // The members of the file, in file order.
    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("MusicVolume", self.MusicVolume);
        visit("SFXVolume", self.SFXVolume);
        visit("Haptics", self.Haptics);
        visit("Level", self.Level);
        visit("PlayerLevel", self.PlayerLevel);
        visit("SubLevel", self.SubLevel);
        visit("Coins", self.Coins);
        visit("PlayerBaseSpeed", self.PlayerBaseSpeed);
        visit("PlayerLevelPrice", self.PlayerLevelPrice);
        visit("LastDistanceCovered", self.LastDistanceCovered);
        visit("DistanceToCover", self.DistanceToCover);
        visit("RateShowed", self.RateShowed);
        visit("PlayersData", self.PlayersData);
        visit("OstrelAdsCounter", self.OstrelAdsCounter);
        visit("OstrelAdsConditionalCounter", self.OstrelAdsConditionalCounter);
        visit("hashOfSaveData", self.hashOfSaveData);
    }
};
