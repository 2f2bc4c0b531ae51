#pragma once
#include "crosspromo/house_ad_unit.h"
#include "crosspromo/house_ad_unit_data.h"

namespace Ostrel::OstrelAds {

// The interstitial house ad: the promoted game's picture over the screen.
// Its close button unlocks 3 seconds of game time after the ad was built,
// with CloseFill showing the countdown.
class OstrelAdsInterstitial : public HouseAdUnit {
public:
    static constexpr float kCloseDelay = 3.0f;

    OstrelAdsInterstitial() : HouseAdUnit(Ostrel::Shared::AdTypes::INTERSTITIAL) {}
    InterstitialData Components;
    float Timer = 0.0f;

    void CreateAd(const AdImage& adImage, const AdImage& adIcon, const std::string& name, const std::string& promo,
                  const std::string& url);
    void CloseInterstitial();
    void OnFrame() override;
};

}  // namespace Ostrel::OstrelAds
