/*
 * Puts the ad network, house ads, analytics and install attribution behind one component that
 * outlives scene changes. Initialize first sets off the privacy flow; StartMediation then reads
 * key and consent, starts the network and brings up the other services. Requests go out through
 * the methods here, and the network answers through the On... callbacks, which set the loaded
 * flags that the next show checks. Banners and interstitials are fetched ahead, so a show that
 * finds none loaded asks for one instead.
 */
#include "mediation/vantor.h"

#include "core/entity.h"
#include "core/world.h"
#include "crosspromo/ostrel_ads.h"
#include "framework/shared_utils.h"
#include "mediation/vantor_game_analytics.h"
#include "mediation/vantor_privacy_consent.h"
#include "mediation/vantor_settings.h"
#include "services/install_attribution.h"
#include "storage/preference_store.h"

using Ostrel::OstrelAds::OstrelAds;
using Ostrel::Shared::AdTypes;
using Ostrel::Shared::Platforms;
using Ostrel::Shared::SharedUtils;

namespace {
// Looked up at each use and possibly null, so callers test it first.
kiln::AdNetwork* Network() { return kiln::AdNetwork::Current(); }

template <class T>
T* Live(const kiln::Weak<T>& ref) {
    // A component marked as destroyed counts as gone even while the reference still finds it,
    // which lets the start-up methods add a new one in its place.
    T* t = ref.get();
    return t && !t->destroyed() ? t : nullptr;
}
}  // namespace

void Vantor::OnCreate() {
    // A second wrapper removes its own entity and leaves the first in charge. One already marked
    // as destroyed does not count, so a new wrapper can take over from it.
    if (Instance && Instance != this && !Instance->destroyed()) {
        world().Destroy(entity());
        return;
    }
    Instance = this;
    world().KeepAcrossScenes(entity());
}

void Vantor::OnDestroyed() {
    // Dropped first, so the network no longer holds a subscription to a component that is going
    // away. The test below matters for duplicates: their removal must not clear the first
    // wrapper's Instance.
    subscription_.reset();
    if (Instance == this) Instance = nullptr;
}

void Vantor::OnAppPaused(bool paused) {
    if (!IsInitialized) return;
    if (kiln::AdNetwork* net = Network()) net->SetPaused(paused);
    if (!paused) {
        // Clearing the flag makes each return to the foreground connect attribution again.
        attributionConnected_ = false;
        ConnectAttribution();
    }
}

void Vantor::Initialize() {
    Vantor_PrivacyConsent* privacy = Live(_Privacy);
    if (!privacy) {
        // The first call only sets off the privacy flow and returns. The reference is stored
        // before the flow starts, so a call back into the wrapper during it finds the component.
        privacy = &entity().Add<Vantor_PrivacyConsent>();
        _Privacy = privacy->weak<Vantor_PrivacyConsent>();
        privacy->InitializePrivacy();
        return;
    }
    // One consent flow per run: while it runs the wrapper waits for it, and
    // once it is over only a start-up that failed is tried again.
    if (IsInitialized || privacy->flowRunning()) return;
    StartMediation();
}

void Vantor::StartMediation() {
    if (IsInitialized) return;
    SharedUtils::ShowMessage_Vantor("Initializing Mediation!");
    SetMediationKey();
    // A missing key stops only the ad network: house ads and analytics still start below.
    // IsInitialized stays false, so a later Initialize can try again.
    if (!MED_KEY || MED_KEY->empty()) {
        IsInitialized = false;
        SharedUtils::ShowError_Vantor("Mediation key is empty. Aborting initialization !");
    } else {
        // Set before the network calls, so a nested StartMediation returns at its first line.
        IsInitialized = true;
        SetGDPRConsent();
        if (kiln::AdNetwork* net = Network()) {
            // The network must know the consent before it initialises and before the first ad is
            // requested.
            net->SetConsent(ConsentGiven);
            if (VantorSettings::GetValidation()) net->ValidateIntegration();
            net->Initialize(*MED_KEY);
            if (!subscription_) subscription_ = net->Subscribe(*this);
        }
        RequestBanner();
        RequestInterstitial();
    }
    StartCrosspromo();
    StartAnalytics();
}

void Vantor::SetMediationKey() {
    // Google, Amazon and UDP share one key. There is no default, so any other value leaves MED_KEY
    // as it was.
    switch (VantorSettings::GetPlatform()) {
        case Platforms::Google:
        case Platforms::Amazon:
        case Platforms::UDP: MED_KEY = VantorSettings::GetMediationKey_Google(); break;
        case Platforms::Apple: MED_KEY = VantorSettings::GetMediationKey_Apple(); break;
    }
}

void Vantor::SetGDPRConsent() {
    // No stored choice reads as 0, which means no consent.
    ConsentGiven = kiln::PreferenceStore::Current().GetInt("ConsentGiven", 0) == 1;
}

void Vantor::StartCrosspromo() {
    // A retried start-up keeps the house ads it already has.
    if (HouseAds()) return;
    SharedUtils::ShowMessage_Vantor("Initializing Crosspromo!");
    OstrelAds& ads = entity().Add<OstrelAds>();
    _OstrelAds = ads.weak<OstrelAds>();
    // The units report their displays and clicks through the wrapper's analytics.
    ads.onAdDisplayed = [](AdTypes kind, const std::string& name) {
        // The lambda captures nothing and looks Instance up when it is called, so a report that
        // arrives after the wrapper is gone is dropped.
        if (Instance) Instance->CrossPromoAdDisplayed(kind, name);
    };
    ads.onAdClicked = [](AdTypes kind, const std::string& name) {
        if (Instance) Instance->CrossPromoAdClicked(kind, name);
    };
    // Comes after the callbacks are set, so no early display or click goes unreported.
    ads.OstrelAdsInit();
}

void Vantor::StartAnalytics() {
    if (!Analytics()) {
        SharedUtils::ShowMessage_Vantor("Initializing Analytics !");
        Vantor_GameAnalytics& analytics = entity().Add<Vantor_GameAnalytics>();
        _GameAnalytics = analytics.weak<Vantor_GameAnalytics>();
        // Without its template analytics is skipped; attribution still connects.
        analytics.InitializeAnalytics();
    }
    ConnectAttribution();
}

void Vantor::ConnectAttribution() {
    if (attributionConnected_) return;
    // Holds until the app resumes, so repeated start-ups connect only once.
    attributionConnected_ = true;
    kiln::InstallAttribution::GetInstance(VantorSettings::GetAttributionKey()).Connect();
}

// --- banners ---

void Vantor::RequestBanner() {
    // Cleared with each request, so the flag speaks for the newest banner only; OnBannerLoaded
    // sets it again.
    isBannerLoaded = false;
    SharedUtils::ShowMessage_Vantor("Requesting Banner.");
    if (kiln::AdNetwork* net = Network())
        net->LoadBanner(VantorSettings::GetBannerSize(), VantorSettings::GetBannerPosition());
}

// Asking has a side effect: a false answer also starts a load.
bool Vantor::IsBannerAvailable() {
    if (isBannerLoaded) return true;
    RequestBanner();
    return false;
}

void Vantor::ShowBanner() {
    if (IsBannerAvailable()) {
        SharedUtils::ShowMessage_Vantor("Showing Banner.");
        if (kiln::AdNetwork* net = Network()) net->DisplayBanner();
    } else {
        RequestBanner();
    }
}

void Vantor::HideBanner() {
    SharedUtils::ShowMessage_Vantor("Destroying Banner.");
    if (kiln::AdNetwork* net = Network()) net->DestroyBanner();
    // The old banner is destroyed, not just hidden, so its replacement is fetched now and the next
    // show has to wait for that load.
    RequestBanner();
}

void Vantor::OnBannerLoaded() {
    SharedUtils::ShowMessage_Vantor("Banner Loaded.");
    isBannerLoaded = true;
    // A loaded banner stays out of sight until a screen asks for it.
    if (kiln::AdNetwork* net = Network()) net->HideBanner();
    // Raised after the flag is set and the banner hidden, so a handler that calls ShowBanner finds
    // it available and its display is not undone.
    if (!OnBannerAdLoaded.empty()) OnBannerAdLoaded.Raise();
}

// No retry here: the flag stays false, and the next show or availability check requests again.
void Vantor::OnBannerLoadFailed(const std::string& error) {
    SharedUtils::ShowMessage_Vantor("Banner Failed to load: " + error);
}

// --- interstitials ---

void Vantor::RequestInterstitial() {
    isInterstitialLoaded = false;
    SharedUtils::ShowMessage_Vantor("Requesting Interstitial.");
    if (kiln::AdNetwork* net = Network()) net->LoadInterstitial();
}

bool Vantor::IsInterstitialAvailable() {
    if (isInterstitialLoaded) return true;
    RequestInterstitial();
    return false;
}

// True means that a show was asked for; a failure to show arrives later, through
// OnInterstitialShowFailed.
bool Vantor::ShowInterstitial() {
    if (!isInterstitialLoaded) {
        RequestInterstitial();
        return false;
    }
    SharedUtils::ShowMessage_Vantor("Showing Interstitial.");
    // An interstitial shows once: should its closed event be lost, the next
    // show must not report one that is gone.
    isInterstitialLoaded = false;
    if (kiln::AdNetwork* net = Network()) net->ShowInterstitial();
    return true;
}

void Vantor::OnInterstitialReady() {
    SharedUtils::ShowMessage_Vantor("Interstitial Loaded.");
    isInterstitialLoaded = true;
}

void Vantor::OnInterstitialShowFailed(const std::string& error) {
    SharedUtils::ShowMessage_Vantor("Interstitial Failed to show: " + error);
    // The flag was cleared when the show began, so a new one has to be loaded, just as after a
    // normal close.
    RequestInterstitial();
}

void Vantor::OnInterstitialClosed() { RequestInterstitial(); }

// --- rewarded videos ---

bool Vantor::IsRewardedVideoAvailable() {
    // Asks the network at that moment; the isRewardedVideoAvailable field only records the last
    // callback.
    kiln::AdNetwork* net = Network();
    return net && net->IsRewardedVideoAvailable();
}

void Vantor::ShowRewardedVideo() {
    if (!IsRewardedVideoAvailable()) return;
    SharedUtils::ShowMessage_Vantor("Showing RewardedVideo.");
    // Set before the show, so a reward reported during the call itself still counts.
    rewardPending_ = true;
    // Needs no null test, since the availability check above has just found a network.
    Network()->ShowRewardedVideo();
}

void Vantor::OnRewardedVideoAvailabilityChanged(bool available) {
    isRewardedVideoAvailable = available;
    SharedUtils::ShowMessage_Vantor("RewardedVideo Loaded.");
}

void Vantor::OnRewardedVideoRewarded(const std::string&) {
    SharedUtils::ShowMessage_Vantor("RewardedVideo completed.");
    // One shown video pays once, however often the network repeats itself.
    if (!rewardPending_) return;
    // Cleared before the event is raised, so a handler can show another video without losing that
    // one's reward.
    rewardPending_ = false;
    if (!OnRewardedVideoCompleted.empty()) OnRewardedVideoCompleted.Raise();
}

void Vantor::OnRewardedVideoShowFailed(const std::string& error) {
    SharedUtils::ShowMessage_Vantor("RewardedVideo Failed to show: " + error);
    // A video that never showed must not pay if a reward for it turns up later.
    rewardPending_ = false;
}

// --- consent dialog ---

bool Vantor::ShowConsentDialogue() {
    Vantor_PrivacyConsent* privacy = Live(_Privacy);
    // False until Initialize has added the privacy component; after that the answer is the
    // component's own.
    if (!privacy) return false;
    return privacy->ShowConsent();
}

bool Vantor::HideConsentDialogue() {
    Vantor_PrivacyConsent* privacy = Live(_Privacy);
    if (!privacy) return false;
    return privacy->HideConsent();
}

// --- house ads ---

OstrelAds* Vantor::HouseAds() const { return Live(_OstrelAds); }

bool Vantor::IsCrossPromoInitialized() const {
    const OstrelAds* ads = HouseAds();
    // Every Show method below tests this first, and && stops at false, so HouseAds() is
    // dereferenced only when it is live and its fetch is complete.
    return ads && ads->FetchCompleted;
}

bool Vantor::ShowCrosspromoIcon() { return IsCrossPromoInitialized() && HouseAds()->ShowIcon(); }
bool Vantor::ShowCrosspromoBanner() { return IsCrossPromoInitialized() && HouseAds()->ShowBanner(); }
bool Vantor::ShowCrosspromoInterstitial() {
    return IsCrossPromoInitialized() && HouseAds()->ShowInterstitial();
}
bool Vantor::ShowCrosspromoVideo() { return IsCrossPromoInitialized() && HouseAds()->ShowVideo(); }
bool Vantor::ShowCrosspromoVideoWithPosition(float PosX, float PosY) {
    return IsCrossPromoInitialized() && HouseAds()->ShowVideoWithPosition(PosX, PosY);
}
bool Vantor::ShowCrosspromoNativeAd() { return IsCrossPromoInitialized() && HouseAds()->ShowNativeAd(); }
bool Vantor::ShowCrosspromoNativeAdWithPosition(float PosX, float PosY) {
    return IsCrossPromoInitialized() && HouseAds()->ShowNativeAdWithPosition(PosX, PosY);
}
void Vantor::HideCrosspromoIcon() { DestroyCrossPromo(AdTypes::ICON); }
void Vantor::HideCrosspromoBanner() { DestroyCrossPromo(AdTypes::BANNER); }
void Vantor::HideCrosspromoVideo() { DestroyCrossPromo(AdTypes::VIDEO); }
void Vantor::HideCrosspromoNativeAd() { DestroyCrossPromo(AdTypes::NATIVE); }

// Unlike the shows, this does not wait for the fetch. True means the request was passed on, not
// that an ad was there.
bool Vantor::DestroyCrossPromo(AdTypes adtype) {
    OstrelAds* ads = HouseAds();
    if (!ads) return false;
    ads->DestroyAd(adtype);
    return true;
}

// --- analytics ---

Vantor_GameAnalytics* Vantor::Analytics() const { return Live(_GameAnalytics); }

bool Vantor::SceneLoadEvent(const std::string& LevelName) {
    Vantor_GameAnalytics* a = Analytics();
    // The comma runs the event, whose own result is not used, and then yields true. With no live
    // analytics, && stops first and the answer is false. The event methods below work the same
    // way.
    return a && (a->SceneLoadEvent(LevelName), true);
}
bool Vantor::SceneLoadEvent(const std::string& LevelName, int LevelIndex) {
    Vantor_GameAnalytics* a = Analytics();
    return a && (a->SceneLoadEvent(LevelName, LevelIndex), true);
}
bool Vantor::LevelStartEvent(int LevelIndex) {
    Vantor_GameAnalytics* a = Analytics();
    // Analytics takes the index as text: 7 is sent as "7".
    return a && (a->LevelStartEvent(std::to_string(LevelIndex)), true);
}
bool Vantor::LevelWinEvent(int LevelIndex) {
    Vantor_GameAnalytics* a = Analytics();
    return a && (a->LevelWinEvent(std::to_string(LevelIndex)), true);
}
bool Vantor::LevelFailedEvent(int LevelIndex) {
    Vantor_GameAnalytics* a = Analytics();
    return a && (a->LevelFailedEvent(std::to_string(LevelIndex)), true);
}
// Reached from the house ads' display callback set in StartCrosspromo; the click callback uses the
// next method.
bool Vantor::CrossPromoAdDisplayed(AdTypes adType, const std::string& ApplicationName) {
    Vantor_GameAnalytics* a = Analytics();
    return a && (a->CrossPromoAdDisplayed(adType, ApplicationName), true);
}
bool Vantor::CrossPromoAdClicked(AdTypes adType, const std::string& ApplicationName) {
    Vantor_GameAnalytics* a = Analytics();
    return a && (a->CrossPromoAdClicked(adType, ApplicationName), true);
}
