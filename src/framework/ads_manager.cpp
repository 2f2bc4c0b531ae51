/*
 * Turns a screen's request for an ad into a call on the Vantor wrapper. ShowAds checks the project
 * switch, then the placement's own, and picks network, house or mixed ads by PlacementType. Calls
 * on the wrapper pass through Ready, except the rewarded video query, and a request made while the
 * wrapper is missing or not initialised is dropped, not queued. A house ad that cannot be shown
 * gives way to a network one, and the mixed kind keeps its turn in SaveData.
 */
#include "framework/ads_manager.h"

#include "framework/enum_names.h"
#include "framework/lumo_save_system.h"
#include "framework/lumo_settings.h"
#include "framework/save_data.h"
#include "framework/shared_utils.h"
#include "mediation/vantor.h"

using Ostrel::Shared::PlacementTypes;
using Ostrel::Shared::SharedUtils;

namespace {

std::string Name(AdsManager::PlacementNames name) { return std::string(EnumName(name)); }

Vantor* Available() {
    if (Vantor::Instance && !Vantor::Instance->destroyed()) return Vantor::Instance;
    SharedUtils::ShowWarning_Lumo("Vantor Instance Not Available !");
    return nullptr;
}

// The live, initialised wrapper; an uninitialised one is asked to start
// and the request is dropped.
Vantor* Ready() {
    Vantor* v = Available();
    if (!v) return nullptr;
    if (v->IsInitialized) return v;
    SharedUtils::ShowWarning_Lumo("Vantor Instance Not Initialized !");
    v->Initialize();
    return nullptr;
}

}  // namespace

void AdsManager::WarnMissingPlacement(PlacementNames name) {
    SharedUtils::ShowWarning_Lumo("Placement not defined for " + Name(name) + " in LumoSettings !");
}

void AdsManager::ShowPlacementAds(PlacementNames name) {
    if (const auto placement = LumoSettings::GetPlacementByName(name)) {
        ShowAds(placement);
    } else {
        WarnMissingPlacement(name);
    }
}

void AdsManager::ShowBannerForPlacement(PlacementNames name) {
    if (const auto placement = LumoSettings::GetPlacementByName(name)) {
        // Only the placement's presence decides here; its Use and PlacementType are not consulted.
        ShowBanner(placement->PlacementName);
    } else {
        WarnMissingPlacement(name);
    }
}

void AdsManager::ShowAds(const std::optional<AdPlacements>& placementData) {
    if (!placementData) {
        SharedUtils::ShowWarning_Lumo("Placement not defined in LumoSettings !");
        return;
    }
    // The project switch comes before the placement's, so with both off only the project warning
    // is logged.
    if (!LumoSettings::IsAdvertisementsEnabled()) {
        SharedUtils::ShowWarning_Lumo("Ads are turned off for this Project !");
        return;
    }
    if (!placementData->Use) {
        SharedUtils::ShowMessage_Lumo("Ads are turned off for this Placement !");
        return;
    }
    switch (placementData->PlacementType) {
        case PlacementTypes::Network: ShowAdvertisement(placementData->PlacementName); break;
        case PlacementTypes::CrossPromo: ShowHouseAdvertisement(placementData->PlacementName); break;
        case PlacementTypes::Both: ShowHouseAdvertisementConditional(placementData->PlacementName); break;
    }
}

void AdsManager::ShowAdvertisement(PlacementNames placementName) {
    Vantor* v = Ready();
    if (!v) return;
    SharedUtils::ShowMessage_Lumo("Show Advertisement Called ----------> Placement Name : " + Name(placementName));
    v->ShowInterstitial();
}

void AdsManager::ShowHouseAdvertisement(PlacementNames placementName) {
    // With cross promotion off this kind of placement shows nothing, whereas the conditional
    // variant turns to a network ad.
    if (!LumoSettings::IsCrossPromoEnabled()) return;
    Vantor* v = Ready();
    if (!v) return;
    // On false the slot goes to a network ad and the banner is left alone; HideBanner is reached
    // only after the house ad was accepted.
    if (!v->ShowCrosspromoInterstitial()) {
        ShowAdvertisement(placementName);
        return;
    }
    HideBanner();
    SharedUtils::ShowMessage_Lumo("Show CrossPromo Called ----------> Placement Name : " + Name(placementName));
}

void AdsManager::ShowHouseAdvertisementConditional(PlacementNames placementName) {
    if (!LumoSettings::IsCrossPromoEnabled()) {
        ShowAdvertisement(placementName);
        return;
    }
    // Checked before the counter is read, so a request dropped for an unready wrapper does not use
    // up a turn.
    if (!Ready()) return;
    SaveData* save = SaveData::Instance.get();
    if (!save) return;
    const int c = save->OstrelAdsConditionalCounter;
    // Multiples of 5 get the house ad. Starting from 0 the turns run house, four network, house at
    // 5, network at 6, then back to 1; 0 does not come round again, which leaves one house ad in
    // every six turns.
    if (c % 5 == 0) {
        ShowHouseAdvertisement(placementName);
    } else {
        ShowAdvertisement(placementName);
    }
    // The turn advances whichever ad was shown, also when the house ad fell back to the network,
    // and is saved at once so that the sequence can go on after a restart.
    save->OstrelAdsConditionalCounter = c >= 6 ? 1 : c + 1;
    Lumo_SaveSystem::SaveProgress();
}

void AdsManager::ShowBanner(PlacementNames placementName) {
    Vantor* v = Ready();
    if (!v) return;
    SharedUtils::ShowMessage_Lumo("Show Banner Called ----------> Placement Name : " + Name(placementName));
    v->ShowBanner();
}

void AdsManager::HideBanner() {
    Vantor* v = Ready();
    if (!v) return;
    SharedUtils::ShowMessage_Lumo("Hide Banner Called ---------->");
    v->HideBanner();
}

bool AdsManager::IsRewardVideoAvailable() {
    // Bypasses Ready, so asking repeatedly neither logs warnings nor starts the wrapper.
    const Vantor* v = Vantor::Instance;
    return v && !v->destroyed() && v->IsInitialized && Vantor::Instance->IsRewardedVideoAvailable();
}

void AdsManager::ShowRewardedVideo() {
    Vantor* v = Ready();
    if (!v) return;
    SharedUtils::ShowMessage_Lumo("Rewarded Video Called ----------> Generic");
    v->ShowRewardedVideo();
}

void AdsManager::ShowCrosspromoIcon() {
    Vantor* v = Ready();
    // Ready runs first, so this call can start the wrapper even with cross promotion off; the
    // native ad calls below test the switch first and then leave the wrapper untouched.
    if (!v || !LumoSettings::IsCrossPromoEnabled()) return;
    SharedUtils::ShowMessage_Lumo("Show Crosspromo Icon Called ---------->");
    v->ShowCrosspromoIcon();
}

void AdsManager::HideCrosspromoIcon() {
    Vantor* v = Ready();
    if (!v || !LumoSettings::IsCrossPromoEnabled()) return;
    SharedUtils::ShowMessage_Lumo("Hide Crosspromo Icon Called ---------->");
    v->HideCrosspromoIcon();
}

void AdsManager::ShowCrosspromoVideo() {
    Vantor* v = Ready();
    if (!v || !LumoSettings::IsCrossPromoEnabled()) return;
    SharedUtils::ShowMessage_Lumo("Show Crosspromo Video Called ---------->");
    v->ShowCrosspromoVideo();
}

void AdsManager::HideCrosspromoVideo() {
    Vantor* v = Ready();
    if (!v || !LumoSettings::IsCrossPromoEnabled()) return;
    SharedUtils::ShowMessage_Lumo("Hide Crosspromo Video Called ---------->");
    v->HideCrosspromoVideo();
}

void AdsManager::ShowCrosspromoNativeAd() {
    if (!LumoSettings::IsCrossPromoEnabled()) return;
    Vantor* v = Ready();
    if (!v) return;
    SharedUtils::ShowMessage_Lumo("Show Crosspromo NativeAd Called ---------->");
    v->ShowCrosspromoNativeAd();
}

void AdsManager::HideCrosspromoNativeAd() {
    if (!LumoSettings::IsCrossPromoEnabled()) return;
    Vantor* v = Ready();
    if (!v) return;
    SharedUtils::ShowMessage_Lumo("Hide Crosspromo NativeAd Called ---------->");
    v->HideCrosspromoNativeAd();
}

void AdsManager::SceneLoadEvent(const std::string& CurrentScene) {
    // An event sent before the wrapper is initialised is lost, not kept for later; the same holds
    // for the level events below.
    if (Vantor* v = Ready()) v->SceneLoadEvent(CurrentScene);
}

void AdsManager::SceneLoadEvent(const std::string& CurrentScene, int LevelIndex) {
    if (Vantor* v = Ready()) v->SceneLoadEvent(CurrentScene, LevelIndex);
}

void AdsManager::LevelStartEvent(int levelIndex) {
    if (Vantor* v = Ready()) v->LevelStartEvent(levelIndex);
}

void AdsManager::LevelCompletedEvent(int levelIndex) {
    if (Vantor* v = Ready()) v->LevelWinEvent(levelIndex);
}

void AdsManager::LevelFailedEvent(int levelIndex) {
    if (Vantor* v = Ready()) v->LevelFailedEvent(levelIndex);
}
