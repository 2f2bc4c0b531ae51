/*
 * Passes a unit's clicks and displays on to its owner for as long as that exists, and removes the
 * unit's textures from the shared registry when it is destroyed.
 */
#include "crosspromo/house_ad_unit.h"

#include "crosspromo/ostrel_ads.h"
#include "render/texture_registry.h"
#include "services/open_url.h"

namespace Ostrel::OstrelAds {

void HouseAdUnit::AttachTo(OstrelAds& owner) { owner_ = owner.weak<OstrelAds>(); }

void HouseAdUnit::OpenURL() {
    // Only web and store addresses reach the system opener; it refuses and
    // logs anything else.
    kiln::OpenURL(appURL);
    ++clicks_;
    if (OstrelAds* owner = owner_.get()) owner->ReportClicked(kind_, appName);
}

void HouseAdUnit::ReportDisplayed() {
    if (OstrelAds* owner = owner_.get()) owner->ReportDisplayed(kind_, appName);
}

void HouseAdUnit::Own(const AdImage& image) {
    if (image.empty()) return;
    // A picture handed over twice is listed once, so its texture is removed once.
    for (const auto& t : textures_) {
        if (t == image.texture) return;
    }
    textures_.push_back(image.texture);
}

void HouseAdUnit::OnDestroyed() {
    for (const auto& t : textures_) kiln::TextureRegistry::Shared().Remove(t);
    textures_.clear();
}

}  // namespace Ostrel::OstrelAds
