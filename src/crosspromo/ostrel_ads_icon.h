#pragma once
#include "crosspromo/house_ad_unit.h"
#include "crosspromo/house_ad_unit_data.h"

namespace Ostrel::OstrelAds {

// The icon house ad: the promoted game's icon and name.
class OstrelAdsIcon : public HouseAdUnit {
public:
    OstrelAdsIcon() : HouseAdUnit(Ostrel::Shared::AdTypes::ICON) {}
    IconData Components;

    void CreateAd(const AdImage& adIcon, const std::string& name, const std::string& url);
};

}  // namespace Ostrel::OstrelAds
