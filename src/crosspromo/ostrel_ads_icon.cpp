/*
 * Shows a promoted game's icon and name, ties the button to OpenURL and reports the display.
 */
#include "crosspromo/ostrel_ads_icon.h"

namespace Ostrel::OstrelAds {

void OstrelAdsIcon::CreateAd(const AdImage& adIcon, const std::string& name, const std::string& url) {
    appURL = url;
    appName = name;
    Own(adIcon);
    if (auto* icon = Components.Icon.get()) icon->texture = adIcon.texture;
    if (auto* text = Components.Name.get()) text->SetText(name);
    if (auto* button = Components.DownloadBtn.get()) {
        // Old handlers go first, so filling the unit again leaves one OpenURL per click.
        button->RemoveAllListeners();
        button->AddListener([this] { OpenURL(); });
    }
    ReportDisplayed();
}

}  // namespace Ostrel::OstrelAds
