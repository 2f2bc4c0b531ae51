#pragma once
// Our stand-in for an ad-mediation network: banners, interstitials and
// rewarded videos with the events a real network sends. Nothing leaves the
// machine; fills are decided by the settings and a seeded draw, so a test can
// drive every path.
//
// Add the network to the world as a frame service, after the input source:
//     kiln::AdNetwork ads;
//     world.AddService(ads);
// Every event is delivered to the subscribed listeners on the game thread,
// in loop step 1 of a later frame than the call that caused it, never from
// inside that call. While the network is paused nothing is delivered.
//
// The ads are shown as visible test ads drawn by the UI (AdTestView): a
// banner strip of the banner's size and place, a full-screen interstitial
// with a close button, and a rewarded video with its countdown and a close
// button. Closing a video before its countdown ends earns no reward.
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/frame_service.h"

namespace kiln {

enum class AdBannerSize { Banner, Large, Rectangle, Smart };
enum class AdBannerPosition { Top = 1, Bottom = 2 };

// "BANNER", "LARGE", "RECTANGLE", "SMART"; "TOP", "BOTTOM".
const char* AdBannerSizeName(AdBannerSize size);
const char* AdBannerPositionName(AdBannerPosition position);

struct AdNetworkSettings {
    // Real seconds from a load (or a finished video) to its answer.
    float fillDelaySeconds = 1.0f;
    // Share of loads that fill, 0 .. 1; the rest fail with failureText.
    float fillRate = 1.0f;
    std::string failureText = "No fill";
    // Showing an interstitial or a rewarded video fails (with failureText).
    bool failShows = false;
    // Real seconds a rewarded video runs before it earns its reward.
    float rewardedVideoSeconds = 15.0f;
    // Seed of the fill draws.
    uint64_t seed = 1;
};

// What a network tells its app. Each hook is called on the game thread.
class AdNetworkListener {
public:
    virtual ~AdNetworkListener() = default;
    virtual void OnBannerLoaded() {}
    virtual void OnBannerLoadFailed(const std::string& /*error*/) {}
    virtual void OnInterstitialReady() {}
    virtual void OnInterstitialLoadFailed(const std::string& /*error*/) {}
    virtual void OnInterstitialShowFailed(const std::string& /*error*/) {}
    virtual void OnInterstitialClosed() {}
    virtual void OnRewardedVideoAvailabilityChanged(bool /*available*/) {}
    virtual void OnRewardedVideoRewarded(const std::string& /*placement*/) {}
    virtual void OnRewardedVideoShowFailed(const std::string& /*error*/) {}
    virtual void OnRewardedVideoClosed() {}
};

class AdNetwork;

// Keeps a listener subscribed until it is destroyed or reset; safe to
// outlive the network.
class AdNetworkSubscription {
public:
    AdNetworkSubscription() = default;
    AdNetworkSubscription(AdNetworkSubscription&& other) noexcept;
    AdNetworkSubscription& operator=(AdNetworkSubscription&& other) noexcept;
    AdNetworkSubscription(const AdNetworkSubscription&) = delete;
    AdNetworkSubscription& operator=(const AdNetworkSubscription&) = delete;
    ~AdNetworkSubscription() { reset(); }
    void reset();
    explicit operator bool() const { return listener_ != nullptr; }

private:
    friend class AdNetwork;
    struct Registry;
    AdNetworkSubscription(std::weak_ptr<Registry> registry, AdNetworkListener* listener)
        : registry_(std::move(registry)), listener_(listener) {}
    std::weak_ptr<Registry> registry_;
    AdNetworkListener* listener_ = nullptr;
};

class AdNetwork : public FrameService {
public:
    explicit AdNetwork(AdNetworkSettings settings = {});
    ~AdNetwork() override;
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    // The most recently constructed network still alive, or null.
    static AdNetwork* Current();

    // Changes apply to later loads and shows.
    AdNetworkSettings& settings() { return settings_; }

    // A listener is subscribed at most once; a second Subscribe of the same
    // listener returns an empty subscription.
    AdNetworkSubscription Subscribe(AdNetworkListener& listener);

    // --- the app's calls (each is recorded, see calls()) ---
    // Starts the network; the first rewarded video starts loading.
    void Initialize(const std::string& appKey);
    void SetConsent(bool consent);
    // Writes a short integration report to the log (never the key itself).
    void ValidateIntegration();
    // The app lost (true) or regained (false) the foreground.
    void SetPaused(bool paused);

    // A new load replaces the banner held so far. A loaded banner is shown
    // at once until the app hides it, as the real networks do.
    void LoadBanner(AdBannerSize size, AdBannerPosition position);
    void DisplayBanner();
    void HideBanner();
    void DestroyBanner();

    void LoadInterstitial();
    bool IsInterstitialReady() const { return interstitial_ == Fill::Ready; }
    void ShowInterstitial();

    bool IsRewardedVideoAvailable() const { return rewarded_ == Fill::Ready; }
    void ShowRewardedVideo(const std::string& placement = "DefaultRewardedVideo");

    // --- the player's actions on the test ads (the close buttons) ---
    void CloseInterstitial();
    void CloseRewardedVideo();

    // --- state, for the test-ad view and tests ---
    struct BannerState {
        bool exists = false;  // loaded and not destroyed
        bool visible = false;
        AdBannerSize size = AdBannerSize::Smart;
        AdBannerPosition position = AdBannerPosition::Bottom;
    };
    const BannerState& banner() const { return banner_; }
    bool isInitialized() const { return initialized_; }
    bool consent() const { return consent_; }
    bool paused() const { return paused_; }
    bool interstitialShowing() const { return interstitialShowing_; }
    bool rewardedVideoShowing() const { return rewardedShowing_; }
    // Real seconds the shown video still runs; 0 once it has earned its reward.
    float rewardedSecondsLeft() const { return rewardedLeft_; }
    // Every call of the app, in order, as "Name" or "Name(arguments)". The
    // app key is never recorded.
    const std::vector<std::string>& calls() const { return calls_; }
    int CountCalls(const std::string& call) const;
    void ClearCalls() { calls_.clear(); }
    // Events waiting for their frame.
    size_t pendingEvents() const { return events_.size(); }

    // Delivers the events that are due, runs the video countdown and keeps
    // the test-ad view in step.
    void PollInput(World& world) override;
    void OnEntityRemoved(Entity& entity) override;

private:
    enum class Fill { None, Loading, Ready };
    enum class EventKind {
        BannerLoaded,
        BannerFailed,
        InterstitialReady,
        InterstitialFailed,
        InterstitialShowFailed,
        InterstitialClosed,
        RewardedAvailability,
        Rewarded,
        RewardedShowFailed,
        RewardedClosed,
    };
    struct Event {
        EventKind kind;
        double dueAt;      // real seconds on the network's clock
        uint64_t afterPoll;  // delivered only by a later poll
        uint64_t generation;  // of the banner load it answers; 0 for others
        bool flag = false;
        std::string text;
    };

    void Record(std::string call);
    void Queue(EventKind kind, float delaySeconds, std::string text = {}, bool flag = false,
               uint64_t generation = 0);
    bool DrawFill();
    void LoadRewardedVideo();
    void Deliver(const Event& event);

    AdNetworkSettings settings_;
    std::mt19937_64 rng_;
    std::shared_ptr<AdNetworkSubscription::Registry> registry_;
    std::vector<Event> events_;
    std::vector<Event> due_;
    std::vector<std::string> calls_;
    std::unique_ptr<class AdTestView> view_;

    BannerState banner_;
    uint64_t bannerGeneration_ = 0;
    Fill interstitial_ = Fill::None;
    Fill rewarded_ = Fill::None;
    bool interstitialShowing_ = false;
    bool rewardedShowing_ = false;
    float rewardedLeft_ = 0.0f;
    std::string rewardedPlacement_;
    bool initialized_ = false;
    bool consent_ = false;
    bool paused_ = false;
    double now_ = 0.0;
    bool clockStarted_ = false;
    uint64_t polls_ = 0;
    AdNetwork* previousCurrent_ = nullptr;
};

}  // namespace kiln
