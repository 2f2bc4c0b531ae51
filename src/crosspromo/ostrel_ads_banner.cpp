/*
 * Fills the banner strip with a promoted game's icon and texts, wires its two buttons and then
 * reports the display; closing destroys the whole entity.
 */
#include "crosspromo/ostrel_ads_banner.h"

#include "core/entity.h"
#include "core/world.h"

namespace Ostrel::OstrelAds {

void OstrelAdsBanner::CreateAd(const AdImage& adIcon, const std::string& name, const std::string& promo,
                               const std::string& url) {
    appURL = url;
    appName = name;
    Own(adIcon);
    // An element whose reference is empty is skipped, and the display is still reported.
    if (auto* icon = Components.Icon.get()) icon->texture = adIcon.texture;
    if (auto* text = Components.Name.get()) text->SetText(name);
    if (auto* text = Components.PromoText.get()) text->SetText(promo);
    if (auto* button = Components.DownloadBtn.get()) {
        // Clearing first keeps a repeated CreateAd from leaving two handlers on one click.
        button->RemoveAllListeners();
        button->AddListener([this] { OpenURL(); });
    }
    if (auto* close = Components.CloseBtn.get()) {
        close->RemoveAllListeners();
        close->AddListener([this] { CloseInterstitial(); });
    }
    ReportDisplayed();
}

void OstrelAdsBanner::CloseInterstitial() { world().Destroy(entity()); }

}  // namespace Ostrel::OstrelAds
