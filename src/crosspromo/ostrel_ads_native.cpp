/*
 * Fills the native card with a game's pictures and texts, reports the display and, in the
 * positioned variant, places the card afterwards. PlaceAt does the placing and serves the video
 * unit as well. No close button is wired here.
 */
#include "crosspromo/ostrel_ads_native.h"

namespace Ostrel::OstrelAds {

void PlaceAt(kiln::RectTransform& element, float x, float y) {
    // With both anchors in the corner and the pivot in the middle, the position names the centre:
    // a 300 by 160 card at (200, 100) spans 50 to 350 across and 20 to 180 up.
    element.anchorMin = element.anchorMax = {0.0f, 0.0f};
    element.pivot = {0.5f, 0.5f};
    element.anchoredPosition = {x, y};
}

void OstrelAdsNative::CreateAd(const AdImage& adImage, const AdImage& adIcon, const std::string& name,
                               const std::string& promo, const std::string& url) {
    appURL = url;
    appName = name;
    Own(adImage);
    Own(adIcon);
    if (auto* icon = Components.Icon.get()) icon->texture = adIcon.texture;
    if (auto* image = Components.AdImage.get()) image->texture = adImage.texture;
    if (auto* text = Components.Name.get()) text->SetText(name);
    if (auto* text = Components.PromoText.get()) text->SetText(promo);
    if (auto* button = Components.DownloadBtn.get()) {
        button->RemoveAllListeners();
        button->AddListener([this] { OpenURL(); });
    }
    ReportDisplayed();
}

void OstrelAdsNative::CreateAdWithPosition(float PosX, float PosY, const AdImage& adImage, const AdImage& adIcon,
                                           const std::string& name, const std::string& promo,
                                           const std::string& url) {
    CreateAd(adImage, adIcon, name, promo, url);
    // With no NativeObject the card stays where it was; the ad is already filled and reported by
    // then.
    if (auto* card = NativeObject.get()) PlaceAt(*card, PosX, PosY);
}

}  // namespace Ostrel::OstrelAds
