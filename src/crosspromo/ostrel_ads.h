#pragma once
#include "core/component.h"
#include "framework/shared_enums.h"

namespace Ostrel::OstrelAds {

// The house-ad service on the wrapper's persistent object. Nothing is
// fetched yet, so FetchCompleted stays false and every show reports false:
// callers fall back to network ads.
class OstrelAds : public kiln::Component {
public:
    bool FetchCompleted = false;

    void OstrelAdsInit() {}
    bool ShowIcon() { return false; }
    bool ShowBanner() { return false; }
    bool ShowInterstitial() { return false; }
    bool ShowVideo() { return false; }
    bool ShowVideoWithPosition(float, float) { return false; }
    bool ShowNativeAd() { return false; }
    bool ShowNativeAdWithPosition(float, float) { return false; }
    void DestroyAd(Ostrel::Shared::AdTypes) {}
};

}  // namespace Ostrel::OstrelAds
