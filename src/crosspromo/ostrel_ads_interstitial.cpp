/*
 * Fills a house ad picture with its texts, then keeps the close button locked until a countdown in
 * game time ends. CreateAd resets the countdown and the lock, and OnFrame moves them on. Closing
 * destroys the unit's entity.
 */
#include "crosspromo/ostrel_ads_interstitial.h"

#include "core/entity.h"
#include "core/world.h"

namespace Ostrel::OstrelAds {

void OstrelAdsInterstitial::CreateAd(const AdImage& adImage, const AdImage& adIcon, const std::string& name,
                                     const std::string& promo, const std::string& url) {
    appURL = url;
    appName = name;
    Own(adImage);
    Own(adIcon);
    if (auto* icon = Components.Icon.get()) icon->texture = adIcon.texture;
    if (auto* bg = Components.AdBG.get()) bg->texture = adImage.texture;
    if (auto* image = Components.AdImage.get()) image->texture = adImage.texture;
    if (auto* text = Components.Name.get()) text->SetText(name);
    if (auto* text = Components.PromoText.get()) text->SetText(promo);
    // Timer, fill and button are reset together, so a unit filled a second time counts down from
    // zero again.
    Timer = 0.0f;
    if (auto* fill = Components.CloseFill.get()) fill->SetFillAmount(0.0f);
    if (auto* close = Components.CloseBtn.get()) {
        close->interactable = false;
        close->RemoveAllListeners();
        close->AddListener([this] { CloseInterstitial(); });
    }
    if (auto* button = Components.DownloadBtn.get()) {
        button->RemoveAllListeners();
        button->AddListener([this] { OpenURL(); });
    }
    ReportDisplayed();
}

void OstrelAdsInterstitial::OnFrame() {
    kiln::Image* fill = Components.CloseFill.get();
    // The limit is tested before the frame's time is added: 2.99 plus 0.02 gives 3.01 and returns,
    // and the next frame sets Timer to 3 and unlocks the button.
    if (Timer < kCloseDelay) {
        Timer += world().time().deltaTime;
        if (fill) fill->SetFillAmount(Timer / kCloseDelay);
        return;
    }
    Timer = kCloseDelay;
    if (fill) fill->SetFillAmount(1.0f);
    if (auto* close = Components.CloseBtn.get()) close->interactable = true;
}

void OstrelAdsInterstitial::CloseInterstitial() { world().Destroy(entity()); }

}  // namespace Ostrel::OstrelAds
