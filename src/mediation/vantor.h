#pragma once
#include <optional>
#include <string>

#include "core/component.h"
#include "core/weak_ref.h"
#include "framework/shared_enums.h"
#include "mediation/vantor_event.h"
#include "services/ad_network.h"

namespace Ostrel::OstrelAds {
class OstrelAds;
}
class Vantor_PrivacyConsent;
class Vantor_GameAnalytics;

// The mediation wrapper: the game's one door to the ad network, house ads,
// consent and analytics. One live instance per process, kept across scene
// loads; a second one destroys its object as soon as it is created.
//
// Start-up runs consent (region check, maybe the dialog), then the network,
// house ads, analytics and install attribution, each once: calling
// Initialize() again while consent runs does nothing, and after it re-runs
// only the step that failed (a missing mediation key).
//
// The network's events reach the wrapper on the game thread. Calls made
// before the component they forward to exists do nothing and answer false.
class Vantor : public kiln::Component, private kiln::AdNetworkListener {
public:
    static inline Vantor* Instance = nullptr;
    static inline VantorEvent OnBannerAdLoaded;
    static inline VantorEvent OnRewardedVideoCompleted;

    // True once the ad network has been started with a mediation key.
    bool IsInitialized = false;
    // The consent passed to the network at start-up.
    bool ConsentGiven = false;
    bool isBannerLoaded = false;
    bool isInterstitialLoaded = false;
    bool isRewardedVideoAvailable = false;
    std::optional<std::string> MED_KEY;
    kiln::Weak<Vantor_PrivacyConsent> _Privacy;
    kiln::Weak<Ostrel::OstrelAds::OstrelAds> _OstrelAds;
    kiln::Weak<Vantor_GameAnalytics> _GameAnalytics;

    void OnCreate() override;
    void OnDestroyed() override;
    void OnAppPaused(bool paused) override;

    // --- start-up ---
    void Initialize();
    // Called by the consent component once the dialog is closed or not needed.
    void StartMediation();

    // --- mediated ads ---
    void RequestBanner();
    bool IsBannerAvailable();
    void ShowBanner();
    void HideBanner();
    void RequestInterstitial();
    bool IsInterstitialAvailable();
    // True when an interstitial was shown.
    bool ShowInterstitial();
    bool IsRewardedVideoAvailable();
    void ShowRewardedVideo();

    // --- consent dialog ---
    bool ShowConsentDialogue();
    bool HideConsentDialogue();

    // --- house ads ---
    bool IsCrossPromoInitialized() const;
    bool ShowCrosspromoIcon();
    void HideCrosspromoIcon();
    bool ShowCrosspromoBanner();
    void HideCrosspromoBanner();
    bool ShowCrosspromoInterstitial();
    bool ShowCrosspromoVideo();
    bool ShowCrosspromoVideoWithPosition(float PosX, float PosY);
    void HideCrosspromoVideo();
    bool ShowCrosspromoNativeAd();
    bool ShowCrosspromoNativeAdWithPosition(float PosX, float PosY);
    void HideCrosspromoNativeAd();
    bool DestroyCrossPromo(Ostrel::Shared::AdTypes adtype);

    // --- analytics (level numbers travel as decimal text) ---
    bool SceneLoadEvent(const std::string& LevelName);
    bool SceneLoadEvent(const std::string& LevelName, int LevelIndex);
    bool LevelStartEvent(int LevelIndex);
    bool LevelWinEvent(int LevelIndex);
    bool LevelFailedEvent(int LevelIndex);
    bool CrossPromoAdDisplayed(Ostrel::Shared::AdTypes adType, const std::string& ApplicationName);
    bool CrossPromoAdClicked(Ostrel::Shared::AdTypes adType, const std::string& ApplicationName);

private:
    void SetMediationKey();
    void SetGDPRConsent();
    void StartCrosspromo();
    void StartAnalytics();
    void ConnectAttribution();
    Ostrel::OstrelAds::OstrelAds* HouseAds() const;
    Vantor_GameAnalytics* Analytics() const;

    void OnBannerLoaded() override;
    void OnBannerLoadFailed(const std::string& error) override;
    void OnInterstitialReady() override;
    void OnInterstitialShowFailed(const std::string& error) override;
    void OnInterstitialClosed() override;
    void OnRewardedVideoAvailabilityChanged(bool available) override;
    void OnRewardedVideoRewarded(const std::string& placement) override;
    void OnRewardedVideoShowFailed(const std::string& error) override;

    kiln::AdNetworkSubscription subscription_;
    // A video was shown and has not paid its reward yet.
    bool rewardPending_ = false;
    bool attributionConnected_ = false;
};
