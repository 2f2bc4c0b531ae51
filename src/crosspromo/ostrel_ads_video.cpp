/*
 * Plays a promoted game's clip in a unit that can be filled again for the next one. CreateAd
 * starts the player and reports the display; when a clip ends, the listener added in OnEnable asks
 * the owning OstrelAds for another video. OnDisable takes that listener off, so a disabled unit
 * does not rotate.
 */
#include "crosspromo/ostrel_ads_video.h"

#include "core/entity.h"
#include "crosspromo/ostrel_ads.h"
#include "crosspromo/ostrel_ads_native.h"
#include "ui/button.h"
#include "ui/raw_image.h"

namespace Ostrel::OstrelAds {

void OstrelAdsVideo::OnCreate() {
    if (!player) {
        if (auto* p = entity().Get<kiln::VideoPlayer>()) player = p->weak<kiln::VideoPlayer>();
    }
}

void OstrelAdsVideo::OnEnable() {
    kiln::VideoPlayer* p = player.get();
    // A non-zero endHandle_ means the listener is already in place; a second one would ask for two
    // videos at each clip end.
    if (!p || endHandle_) return;
    endHandle_ = p->AddClipEnded([this](kiln::VideoPlayer& ended) {
        if (OstrelAds* ads = owner()) ads->ShowVideo(&ended);
    });
}

void OstrelAdsVideo::OnDisable() {
    if (kiln::VideoPlayer* p = player.get(); p && endHandle_) p->RemoveClipEnded(endHandle_);
    // Cleared even when the player is gone, so the next OnEnable can register again.
    endHandle_ = 0;
}

void OstrelAdsVideo::CreateAd(const std::string& videoUrl, const std::string& name, const std::string& appurl) {
    appURL = appurl;
    appName = name;
    if (kiln::VideoPlayer* p = player.get()) {
        p->url = videoUrl;
        p->Play();
        if (auto* screen = Screen.get()) screen->texture = p->texture();
    }
    if (auto* text = AppName.get()) text->SetText(name);
    // Bound once for the life of the unit: one click opens the page once,
    // however many clips the unit has played.
    if (!downloadBound_) {
        if (kiln::Button* button = entity().GetInChildren<kiln::Button>()) {
            button->AddListener([this] { OpenURL(); });
            // Set only once a button is found, so a unit without one looks again at the next
            // CreateAd.
            downloadBound_ = true;
        }
    }
    ReportDisplayed();
}

void OstrelAdsVideo::CreateAdWithPosition(float PosX, float PosY, const std::string& videoUrl,
                                          const std::string& name, const std::string& appurl) {
    CreateAd(videoUrl, name, appurl);
    if (auto* frame = VideoObject.get()) PlaceAt(*frame, PosX, PosY);
}

}  // namespace Ostrel::OstrelAds
