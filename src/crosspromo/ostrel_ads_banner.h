#pragma once
#include "crosspromo/house_ad_unit.h"
#include "crosspromo/house_ad_unit_data.h"

namespace Ostrel::OstrelAds {

// The banner house ad: icon, name and a promotional text in a strip.
class OstrelAdsBanner : public HouseAdUnit {
public:
    OstrelAdsBanner() : HouseAdUnit(Ostrel::Shared::AdTypes::BANNER) {}
    InterstitialData Components;

    void CreateAd(const AdImage& adIcon, const std::string& name, const std::string& promo, const std::string& url);
    void CloseInterstitial();
};

}  // namespace Ostrel::OstrelAds
