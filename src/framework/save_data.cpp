#include "framework/save_data.h"

#include <utility>

std::shared_ptr<SaveData> SaveData::Instance;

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

SaveData SaveData::SaveObjectCreator() const {
    return SaveData(Level, SubLevel, Coins, PlayerLevel, PlayerBaseSpeed, LastDistanceCovered,
                    DistanceToCover, PlayerLevelPrice, PlayersData, OstrelAdsCounter,
                    OstrelAdsConditionalCounter, RateShowed);
}
