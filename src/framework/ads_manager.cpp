#include "framework/ads_manager.h"

#include "framework/enum_names.h"
#include "framework/shared_utils.h"
#include "mediation/vantor.h"

using Ostrel::Shared::SharedUtils;

namespace {

bool Available() {
    if (Vantor::Instance && !Vantor::Instance->destroyed()) return true;
    SharedUtils::ShowWarning_Lumo("Vantor Instance Not Available !");
    return false;
}

bool Initialised() {
    if (Vantor::Instance->IsInitialized) return true;
    SharedUtils::ShowWarning_Lumo("Vantor Instance Not Initialized !");
    return false;
}

}  // namespace

void AdsManager::WarnMissingPlacement(PlacementNames name) {
    SharedUtils::ShowWarning_Lumo("Placement not defined for " + std::string(EnumName(name)) + " in LumoSettings !");
}

void AdsManager::ShowPlacementAds(PlacementNames name) { WarnMissingPlacement(name); }

void AdsManager::ShowBannerForPlacement(PlacementNames name) { WarnMissingPlacement(name); }

void AdsManager::ShowBanner(PlacementNames placementName) {
    if (!Available() || !Initialised()) return;
    SharedUtils::ShowMessage_Lumo("Show Banner Called ----------> Placement Name : " + std::string(EnumName(placementName)));
}

void AdsManager::HideBanner() {
    if (!Available() || !Initialised()) return;
    SharedUtils::ShowMessage_Lumo("Hide Banner Called ---------->");
}

bool AdsManager::IsRewardVideoAvailable() {
    return Vantor::Instance && !Vantor::Instance->destroyed() && Vantor::Instance->IsInitialized;
}

void AdsManager::ShowRewardedVideo() {
    if (!Available() || !Initialised()) return;
    SharedUtils::ShowMessage_Lumo("Rewarded Video Called ----------> Generic");
}

void AdsManager::ShowCrosspromoNativeAd() {}
void AdsManager::HideCrosspromoNativeAd() {}
void AdsManager::SceneLoadEvent(const std::string&) {}
void AdsManager::SceneLoadEvent(const std::string&, int) {}
void AdsManager::LevelStartEvent(int) {}
void AdsManager::LevelCompletedEvent(int) {}
void AdsManager::LevelFailedEvent(int) {}

CallbackList& AdsManager::RewardedVideoCompleted() {
    static CallbackList completed;
    return completed;
}
