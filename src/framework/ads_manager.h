#pragma once
#include <string>

#include "framework/callback_list.h"
#include "framework/shared_enums.h"

// The framework's door to advertising: screens name their placement, the
// manager applies the project and placement switches and calls the
// mediation wrapper.
class AdsManager {
public:
    using PlacementNames = Ostrel::Shared::PlacementNames;

    // Looks the placement up in the settings and shows its ad; a placement
    // left out logs "Placement not defined for <name> in LumoSettings !".
    static void ShowPlacementAds(PlacementNames name);
    static void ShowBannerForPlacement(PlacementNames name);

    static void ShowBanner(PlacementNames placementName);
    static void HideBanner();
    // False while the wrapper is absent or not initialised.
    static bool IsRewardVideoAvailable();
    static void ShowRewardedVideo();
    static void ShowCrosspromoNativeAd();
    static void HideCrosspromoNativeAd();
    static void SceneLoadEvent(const std::string& CurrentScene);
    static void SceneLoadEvent(const std::string& CurrentScene, int LevelIndex);
    static void LevelStartEvent(int levelIndex);
    static void LevelCompletedEvent(int levelIndex);
    static void LevelFailedEvent(int levelIndex);

    // Raised when a rewarded video has earned its reward.
    static CallbackList& RewardedVideoCompleted();

    // The warning of a placement left out of the settings.
    static void WarnMissingPlacement(PlacementNames name);
};
