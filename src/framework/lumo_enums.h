/*
 * Defines the game's enumerations and, for each, a table that pairs its values with their names.
 * The lookups in enum_names.h walk these tables to turn a value into a name, or a name or integer
 * into a value. A new member therefore needs a row in its table as well, or the lookups treat it
 * as unknown.
 */
#pragma once
#include <array>

#include "framework/enum_names.h"

namespace Ostrel::Lumo {

// The session keeps one of these as the next scene, and the interface controller uses them to
// choose which panel to hide.
enum class Scenes : int {
    SplashScreen = 0,
    MainMenu = 1,
    LoadingScreen = 2,
    PlayerSelection = 3,
    GamePlay = 4
};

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
// The project record carries these as integers, so renumbering would change what an answer means:
// 2 reads as CategoryCampaign, while 4 matches no member and the shipped setting stays.
enum class CampaignType : int {
    LocalCampaign = 0,
    BrandCampaign = 1,
    CategoryCampaign = 2,
    UniversalCampaign = 3
};

// The argument's value is ignored; its type selects the overload, which must stay in this
// namespace for argument lookup to find it.
constexpr auto EnumEntries(Scenes) {
    using enum Scenes;
    return std::to_array<EnumEntry<Scenes>>({{SplashScreen, "SplashScreen"},
                                             {MainMenu, "MainMenu"},
                                             {LoadingScreen, "LoadingScreen"},
                                             {PlayerSelection, "PlayerSelection"},
                                             {GamePlay, "GamePlay"}});
}

// The using declaration ends with the function, so the short names do not spill into the
// namespace.
constexpr auto EnumEntries(SoundType) {
    using enum SoundType;
    return std::to_array<EnumEntry<SoundType>>({{GameSplash, "GameSplash"},
                                                {MenusMusic, "MenusMusic"},
                                                {GamePlayMusic, "GamePlayMusic"},
                                                {LevelComplete, "LevelComplete"},
                                                {LevelFailed, "LevelFailed"},
                                                {ButtonPressed, "ButtonPressed"},
                                                {CountDown, "CountDown"},
                                                {VirtualItemPurchased, "VirtualItemPurchased"},
                                                {CurrencyItemPurchase, "CurrencyItemPurchase"},
                                                {CoinPick, "CoinPick"}});
}

// None is a member with a row of its own: 0 gives "None", while 3 gives an empty name.
constexpr auto EnumEntries(ItemPurchaseTypes) {
    using enum ItemPurchaseTypes;
    return std::to_array<EnumEntry<ItemPurchaseTypes>>(
        {{None, "None"}, {LevelBased, "LevelBased"}, {VirtualItem, "VirtualItem"}});
}

constexpr auto EnumEntries(CurrencyTypes) {
    return std::to_array<EnumEntry<CurrencyTypes>>(
        {{CurrencyTypes::Coins, "Coins"}, {CurrencyTypes::Other, "Other"}});
}

// Rows are matched by their contents, not their position, so the order is free while values and
// names stay unique.
constexpr auto EnumEntries(RewardMultipliers) {
    return std::to_array<EnumEntry<RewardMultipliers>>(
        {{RewardMultipliers::Level, "Level"}, {RewardMultipliers::Score, "Score"}});
}

constexpr auto EnumEntries(CampaignType) {
    using enum CampaignType;
    return std::to_array<EnumEntry<CampaignType>>({{LocalCampaign, "LocalCampaign"},
                                                   {BrandCampaign, "BrandCampaign"},
                                                   {CategoryCampaign, "CategoryCampaign"},
                                                   {UniversalCampaign, "UniversalCampaign"}});
}

}  // namespace Ostrel::Lumo
