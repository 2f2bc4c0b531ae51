/*
 * Defines scoped enumerations and, for each of them, an EnumEntries overload that returns its
 * value-to-text table at compile time. The overloads ignore their argument's value and use its
 * type alone to choose the table. A new member needs both an enumerator and a table row, and
 * nothing here makes the compiler report a forgotten row.
 */
#pragma once
#include <array>

#include "framework/enum_names.h"

// Enumerations shared by the framework and the monetisation kit. Their member
// names are their text form in files and on the network.
namespace Ostrel::Shared {

// SharedUtils::StoreURL switches over these, and UDP is the one without a store page. Metadata
// entries store the name, not the number.
enum class Platforms : int { Google = 0, Apple = 1, Amazon = 2, UDP = 3 };
enum class Brands : int { Torvane = 0, Ambermoth = 1, Skellan = 2, Wendlow = 3 };
// SharedUtils::GameOrientation reduces the device's orientation to these two values, with
// upside-down portrait counted as Portrait.
enum class Orientation : int { Landscape = 0, Portrait = 1 };
// The explicit numbers keep existing values fixed when a member is inserted or moved.
enum class ProjectCategory : int {
    Action = 0,
    Adventure = 1,
    Arcade = 2,
    Board = 3,
    Card = 4,
    Casino = 5,
    Casual = 6,
    Education = 7,
    Music = 8,
    Puzzle = 9,
    Racing = 10,
    RolePlaying = 11,
    Simulation = 12,
    Sports = 13,
    Strategy = 14,
    Trivia = 15,
    Word = 16,
};
// Both is a value of its own, not a bit mask: Network | CrossPromo is 1, while Both is 2.
enum class PlacementTypes : int { Network = 0, CrossPromo = 1, Both = 2 };
enum class PlacementNames : int {
    MainMenu = 0,
    LevelSelection = 1,
    PlayerSelection = 2,
    LoadingScreen = 3,
    PauseScreen = 4,
    LevelComplete = 5,
    LevelFailed = 6,
};
// No member has the value 0.
enum class AdTypes : int { ICON = 1, INTERSTITIAL = 2, NATIVE = 3, VIDEO = 4, BANNER = 5, REWARDED = 6 };
// Kinds of sync recorded in the project metadata file.
enum class SyncTypes : int {
    // SharedUtils::IsSynced compares these members' names with the SyncType text in the metadata,
    // so a changed text no longer matches entries already written.
    Project = 0,
    Icon = 1,
    Interstitial = 2,
    Placements = 3,
    IdFetch = 4,
    NetworkData = 5,
    Video = 6,
    CPId = 7,
};

// The unnamed parameter exists for overload choice, so EnumEntries(Platforms{}) returns the whole
// table, not the entry for Google.
constexpr auto EnumEntries(Platforms) {
    using enum Platforms;
    // The element type is spelled out because it cannot be deduced from nested braces. The length
    // is deduced, so a new row needs no size change.
    return std::to_array<EnumEntry<Platforms>>(
        {{Google, "Google"}, {Apple, "Apple"}, {Amazon, "Amazon"}, {UDP, "UDP"}});
}

constexpr auto EnumEntries(Brands) {
    using enum Brands;
    return std::to_array<EnumEntry<Brands>>(
        {{Torvane, "Torvane"}, {Ambermoth, "Ambermoth"}, {Skellan, "Skellan"}, {Wendlow, "Wendlow"}});
}

constexpr auto EnumEntries(Orientation) {
    // The rows qualify each member in full because this function has no using enum.
    return std::to_array<EnumEntry<Orientation>>(
        {{Orientation::Landscape, "Landscape"}, {Orientation::Portrait, "Portrait"}});
}

constexpr auto EnumEntries(ProjectCategory) {
    using enum ProjectCategory;
    // Rows run in value order from 0 without gaps, so Word, with value 16, is the seventeenth row.
    return std::to_array<EnumEntry<ProjectCategory>>({{Action, "Action"},
                                                      {Adventure, "Adventure"},
                                                      {Arcade, "Arcade"},
                                                      {Board, "Board"},
                                                      {Card, "Card"},
                                                      {Casino, "Casino"},
                                                      {Casual, "Casual"},
                                                      {Education, "Education"},
                                                      {Music, "Music"},
                                                      {Puzzle, "Puzzle"},
                                                      {Racing, "Racing"},
                                                      {RolePlaying, "RolePlaying"},
                                                      {Simulation, "Simulation"},
                                                      {Sports, "Sports"},
                                                      {Strategy, "Strategy"},
                                                      {Trivia, "Trivia"},
                                                      {Word, "Word"}});
}

constexpr auto EnumEntries(PlacementTypes) {
    using enum PlacementTypes;
    // Both has its own row because no text is composed from the other two.
    return std::to_array<EnumEntry<PlacementTypes>>(
        {{Network, "Network"}, {CrossPromo, "CrossPromo"}, {Both, "Both"}});
}

constexpr auto EnumEntries(PlacementNames) {
    using enum PlacementNames;
    return std::to_array<EnumEntry<PlacementNames>>({{MainMenu, "MainMenu"},
                                                     {LevelSelection, "LevelSelection"},
                                                     {PlayerSelection, "PlayerSelection"},
                                                     {LoadingScreen, "LoadingScreen"},
                                                     {PauseScreen, "PauseScreen"},
                                                     {LevelComplete, "LevelComplete"},
                                                     {LevelFailed, "LevelFailed"}});
}

constexpr auto EnumEntries(AdTypes) {
    using enum AdTypes;
    // Values start at 1, so a row's index is one less than its value: ICON is at index 0 and
    // REWARDED, value 6, at index 5. AdTypes{} has the value 0; it still selects this overload but
    // equals no row.
    return std::to_array<EnumEntry<AdTypes>>({{ICON, "ICON"},
                                              {INTERSTITIAL, "INTERSTITIAL"},
                                              {NATIVE, "NATIVE"},
                                              {VIDEO, "VIDEO"},
                                              {BANNER, "BANNER"},
                                              {REWARDED, "REWARDED"}});
}

constexpr auto EnumEntries(SyncTypes) {
    using enum SyncTypes;
    // Case matters: this table's "Interstitial" and the "INTERSTITIAL" of AdTypes are different
    // texts, and IsSynced compares exactly.
    return std::to_array<EnumEntry<SyncTypes>>({{Project, "Project"},
                                                {Icon, "Icon"},
                                                {Interstitial, "Interstitial"},
                                                {Placements, "Placements"},
                                                {IdFetch, "IdFetch"},
                                                {NetworkData, "NetworkData"},
                                                {Video, "Video"},
                                                {CPId, "CPId"}});
}

}  // namespace Ostrel::Shared
