#pragma once
#include "crosspromo/house_ad_unit.h"
#include "ui/raw_image.h"
#include "ui/rect_transform.h"
#include "ui/text.h"
#include "video/video_player.h"

namespace Ostrel::OstrelAds {

// The video house ad: a clip of the promoted game playing in the unit.
// While enabled it hands every clip end to the house-ad component, which
// plays the next video in the reused unit; a clip that fails to play ends
// nothing, so a broken file is not retried every frame.
class OstrelAdsVideo : public HouseAdUnit {
public:
    OstrelAdsVideo() : HouseAdUnit(Ostrel::Shared::AdTypes::VIDEO) {}
    kiln::Weak<kiln::Text> AppName;
    kiln::Weak<kiln::VideoPlayer> player;
    kiln::Weak<kiln::RectTransform> VideoObject;
    // The surface the player's frames show on.
    kiln::Weak<kiln::RawImage> Screen;

    void CreateAd(const std::string& videoUrl, const std::string& name, const std::string& appurl);
    void BuildAd(const std::string& videoUrl, const std::string& name, const std::string& appurl) {
        CreateAd(videoUrl, name, appurl);
    }
    void CreateAdWithPosition(float PosX, float PosY, const std::string& videoUrl, const std::string& name,
                              const std::string& appurl);

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    kiln::VideoPlayer::Handle endHandle_ = 0;
    bool downloadBound_ = false;
};

}  // namespace Ostrel::OstrelAds
