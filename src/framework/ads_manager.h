#pragma once
#include <optional>
#include <string>

#include "framework/ad_placements.h"
#include "framework/shared_enums.h"

// The framework's door to advertising: screens hand over their placement
// from the settings, the manager applies the project and placement switches
// and calls the mediation wrapper. Stateless; the alternation of a "Both"
// placement keeps its counter in the save.
class AdsManager {
public:
    using AdPlacements = Ostrel::Lumo::AdPlacements;
    using PlacementNames = Ostrel::Shared::PlacementNames;

    // No placement behaves like one left out of the settings.
    static void ShowAds(const std::optional<AdPlacements>& placementData);
    static void ShowAdvertisement(PlacementNames placementName);
    static void ShowHouseAdvertisement(PlacementNames placementName);
    static void ShowHouseAdvertisementConditional(PlacementNames placementName);
    static void ShowBanner(PlacementNames placementName);
    static void HideBanner();
    // False while the wrapper is absent or not initialised.
    static bool IsRewardVideoAvailable();
    static void ShowRewardedVideo();
    static void ShowCrosspromoIcon();
    static void HideCrosspromoIcon();
    static void ShowCrosspromoVideo();
    static void HideCrosspromoVideo();
    static void ShowCrosspromoNativeAd();
    static void HideCrosspromoNativeAd();
    static void SceneLoadEvent(const std::string& CurrentScene);
    static void SceneLoadEvent(const std::string& CurrentScene, int LevelIndex);
    static void LevelStartEvent(int levelIndex);
    static void LevelCompletedEvent(int levelIndex);
    static void LevelFailedEvent(int levelIndex);

    // A screen's request: looks the placement up in the settings and shows
    // its ad, or logs "Placement not defined for <name> in LumoSettings !".
    static void ShowPlacementAds(PlacementNames name);
    // The same for a screen's banner.
    static void ShowBannerForPlacement(PlacementNames name);
    static void WarnMissingPlacement(PlacementNames name);
};
