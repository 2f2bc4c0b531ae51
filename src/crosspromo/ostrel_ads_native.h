#pragma once
#include "crosspromo/house_ad_unit.h"
#include "crosspromo/house_ad_unit_data.h"

namespace Ostrel::OstrelAds {

// The native house ad: a card with the game's picture, icon, name and text
// that sits among the screen's own elements.
class OstrelAdsNative : public HouseAdUnit {
public:
    OstrelAdsNative() : HouseAdUnit(Ostrel::Shared::AdTypes::NATIVE) {}
    InterstitialData Components;
    // The card, moved by the positioned variant.
    kiln::Weak<kiln::RectTransform> NativeObject;

    void CreateAd(const AdImage& adImage, const AdImage& adIcon, const std::string& name, const std::string& promo,
                  const std::string& url);
    void BuildAd(const AdImage& adImage, const AdImage& adIcon, const std::string& name, const std::string& promo,
                 const std::string& url) {
        CreateAd(adImage, adIcon, name, promo, url);
    }
    // As CreateAd, then the card's centre goes to (PosX, PosY) in canvas
    // units from the bottom left of the screen.
    void CreateAdWithPosition(float PosX, float PosY, const AdImage& adImage, const AdImage& adIcon,
                              const std::string& name, const std::string& promo, const std::string& url);
};

// Moves a unit's element so that its centre is at (x, y) canvas units from
// the bottom left of the screen.
void PlaceAt(kiln::RectTransform& element, float x, float y);

}  // namespace Ostrel::OstrelAds
