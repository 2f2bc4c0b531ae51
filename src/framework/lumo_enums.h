#pragma once

namespace Ostrel::Lumo {

enum class Scenes : int { SplashScreen = 0, MainMenu = 1, LoadingScreen = 2, PlayerSelection = 3, GamePlay = 4 };

enum class SoundType : int {
    GameSplash = 0,
    MenusMusic = 1,
    GamePlayMusic = 2,
    LevelComplete = 3,
    LevelFailed = 4,
    ButtonPressed = 5,
    CountDown = 6,
    VirtualItemPurchased = 7,
    CurrencyItemPurchase = 8,
    CoinPick = 9,
};

enum class ItemPurchaseTypes : int { None = 0, LevelBased = 1, VirtualItem = 2 };
enum class CurrencyTypes : int { Coins = 0, Other = 1 };
enum class RewardMultipliers : int { Level = 0, Score = 1 };
enum class CampaignType : int { LocalCampaign = 0, BrandCampaign = 1, CategoryCampaign = 2, UniversalCampaign = 3 };

}  // namespace Ostrel::Lumo
