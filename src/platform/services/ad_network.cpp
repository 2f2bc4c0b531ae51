/*
 * Plays the part of an ad network inside the game. Load, show and close calls change a small state
 * and queue their outcome as a timed event; PollInput moves the clock, takes out the events that
 * are due and has Deliver update the state and call the listeners. Listeners therefore hear of an
 * outcome in a later poll, not from within the call that caused it. Whether a load fills is
 * decided by the fill rate in the settings, and rewarded videos load themselves again while
 * interstitials and banners wait to be asked for.
 */
#include "services/ad_network.h"

#include <algorithm>
#include <cstdio>

#include "core/world.h"
#include "device/log.h"
#include "services/ad_test_view.h"

namespace kiln {

// The network holds this by shared_ptr and subscriptions only refer to it weakly, so a
// subscription may outlive its network. The listeners are plain pointers and must stay alive until
// they are unsubscribed.
struct AdNetworkSubscription::Registry {
    std::vector<AdNetworkListener*> listeners;
};

// The source's listener becomes null, so a later reset of the source does not remove the listener
// that now belongs here.
AdNetworkSubscription::AdNetworkSubscription(AdNetworkSubscription&& other) noexcept
    : registry_(std::move(other.registry_)), listener_(std::exchange(other.listener_, nullptr)) {}

AdNetworkSubscription& AdNetworkSubscription::operator=(AdNetworkSubscription&& other) noexcept {
    if (this != &other) {
        // The listener held so far is unsubscribed before the new one is taken over. Without the
        // self check, this would drop the very subscription being assigned.
        reset();
        registry_ = std::move(other.registry_);
        listener_ = std::exchange(other.listener_, nullptr);
    }
    return *this;
}

void AdNetworkSubscription::reset() {
    // When the network is already gone the lock yields null and there is nothing to remove. A
    // second reset likewise does nothing.
    if (auto registry = registry_.lock(); registry && listener_) std::erase(registry->listeners, listener_);
    registry_.reset();
    listener_ = nullptr;
}

namespace {
AdNetwork*& CurrentNetwork() {
    static AdNetwork* current = nullptr;
    return current;
}
}  // namespace

const char* AdBannerSizeName(AdBannerSize size) {
    switch (size) {
        case AdBannerSize::Banner: return "BANNER";
        case AdBannerSize::Large: return "LARGE";
        case AdBannerSize::Rectangle: return "RECTANGLE";
        case AdBannerSize::Smart: return "SMART";
    }
    // Reached only by a value outside the enumerators.
    return "SMART";
}

const char* AdBannerPositionName(AdBannerPosition position) {
    return position == AdBannerPosition::Top ? "TOP" : "BOTTOM";
}

AdNetwork::AdNetwork(AdNetworkSettings settings)
    : settings_(std::move(settings)),
      rng_(settings_.seed),
      registry_(std::make_shared<AdNetworkSubscription::Registry>()),
      view_(std::make_unique<AdTestView>(*this)),
      previousCurrent_(CurrentNetwork()) {
    // The network that was current has been saved by the initialiser list before it is replaced
    // here, so Current() returns to it when this one is destroyed.
    CurrentNetwork() = this;
}

AdNetwork::~AdNetwork() {
    // Only the current network hands the place back; destroying an older one leaves the newer one
    // in place.
    if (CurrentNetwork() == this) CurrentNetwork() = previousCurrent_;
}

AdNetwork* AdNetwork::Current() { return CurrentNetwork(); }

AdNetworkSubscription AdNetwork::Subscribe(AdNetworkListener& listener) {
    auto& listeners = registry_->listeners;
    // A listener is held at most once, so it hears each event once. The second caller gets an
    // empty subscription, and dropping that leaves the first one in force.
    if (std::find(listeners.begin(), listeners.end(), &listener) != listeners.end()) return {};
    listeners.push_back(&listener);
    return AdNetworkSubscription(registry_, &listener);
}

int AdNetwork::CountCalls(const std::string& call) const {
    return static_cast<int>(std::count(calls_.begin(), calls_.end(), call));
}

void AdNetwork::Record(std::string call) { calls_.push_back(std::move(call)); }

void AdNetwork::Queue(EventKind kind, float delaySeconds, std::string text, bool flag, uint64_t generation) {
    // The delay counts from the time of the last poll, and a negative one is taken as 0. The poll
    // number is kept so that PollInput can hold the event back until a later poll, even with no
    // delay.
    events_.push_back({kind, now_ + std::max(0.0f, delaySeconds), polls_, generation, flag, std::move(text)});
}

bool AdNetwork::DrawFill() {
    // Rates of 1 and above or 0 and below are answered without a draw, so they leave the random
    // sequence where it was.
    if (settings_.fillRate >= 1.0f) return true;
    if (settings_.fillRate <= 0.0f) return false;
    std::uniform_real_distribution<float> draw(0.0f, 1.0f);
    return draw(rng_) < settings_.fillRate;
}

void AdNetwork::Initialize(const std::string& appKey) {
    (void)appKey;  // a real network would register it; it is never recorded
    Record("Initialize");
    // Repeated calls are recorded but change nothing; a second start would otherwise ask for
    // another rewarded video.
    if (initialized_) return;
    initialized_ = true;
    LoadRewardedVideo();
}

void AdNetwork::SetConsent(bool consent) {
    Record(consent ? "SetConsent(true)" : "SetConsent(false)");
    consent_ = consent;
}

void AdNetwork::ValidateIntegration() {
    Record("ValidateIntegration");
    char delay[16];
    std::snprintf(delay, sizeof delay, "%.1f", settings_.fillDelaySeconds);
    // Adding 0.5 before the cast rounds the percentage to the nearest whole number: a rate of
    // 0.666 gives 67, not 66.
    LogInfo(std::string("Ad network integration: stand-in network; banner, interstitial and rewarded video "
                        "adapters present; consent ") +
            (consent_ ? "given" : "not given") + "; fill rate " +
            std::to_string(static_cast<int>(settings_.fillRate * 100.0f + 0.5f)) + "%, fill delay " + delay + " s");
}

// While paused, PollInput delivers no events and the rewarded video's countdown stands still. The
// clock runs on, so events that fall due meanwhile go out in the first poll after the pause.
void AdNetwork::SetPaused(bool paused) {
    Record(paused ? "SetPaused(true)" : "SetPaused(false)");
    paused_ = paused;
}

void AdNetwork::LoadBanner(AdBannerSize size, AdBannerPosition position) {
    Record(std::string("LoadBanner(") + AdBannerSizeName(size) + "," + AdBannerPositionName(position) + ")");
    // The previous banner is dropped at once, before the answer for the new one is known. With the
    // new generation, an answer still queued for an earlier load is ignored by Deliver.
    banner_ = {false, false, size, position};
    ++bannerGeneration_;
    if (!initialized_) {
        Queue(EventKind::BannerFailed, 0.0f, "Network not initialised", false, bannerGeneration_);
    } else if (DrawFill()) {
        Queue(EventKind::BannerLoaded, settings_.fillDelaySeconds, {}, false, bannerGeneration_);
    } else {
        Queue(EventKind::BannerFailed, settings_.fillDelaySeconds, settings_.failureText, false, bannerGeneration_);
    }
}

void AdNetwork::DisplayBanner() {
    Record("DisplayBanner");
    // Does nothing until a load has succeeded; the banner then appears by itself.
    if (banner_.exists) banner_.visible = true;
}

void AdNetwork::HideBanner() {
    Record("HideBanner");
    banner_.visible = false;
}

void AdNetwork::DestroyBanner() {
    Record("DestroyBanner");
    banner_.exists = false;
    banner_.visible = false;
    // An answer still on its way belongs to the destroyed banner.
    ++bannerGeneration_;
}

void AdNetwork::LoadInterstitial() {
    Record("LoadInterstitial");
    // A request while one is loading or ready is ignored and queues no event, so the caller gets
    // no second answer.
    if (interstitial_ != Fill::None) return;
    if (!initialized_) {
        // The state stays at None, so a load can be asked for again after Initialize.
        Queue(EventKind::InterstitialFailed, 0.0f, "Network not initialised");
        return;
    }
    interstitial_ = Fill::Loading;
    if (DrawFill()) {
        Queue(EventKind::InterstitialReady, settings_.fillDelaySeconds);
    } else {
        Queue(EventKind::InterstitialFailed, settings_.fillDelaySeconds, settings_.failureText);
    }
}

void AdNetwork::ShowInterstitial() {
    Record("ShowInterstitial");
    // A refused show leaves the state alone: an interstitial that was ready stays ready when
    // failShows is what refused it.
    if (interstitial_ != Fill::Ready || interstitialShowing_ || settings_.failShows) {
        Queue(EventKind::InterstitialShowFailed, 0.0f,
              settings_.failShows ? settings_.failureText : std::string("No interstitial ready"));
        return;
    }
    // Showing uses up the fill, so the next one needs its own LoadInterstitial, which may be
    // called while this one is still on screen.
    interstitial_ = Fill::None;
    interstitialShowing_ = true;
}

void AdNetwork::CloseInterstitial() {
    // With nothing showing the call is neither recorded nor answered with an event.
    if (!interstitialShowing_) return;
    Record("CloseInterstitial");
    interstitialShowing_ = false;
    Queue(EventKind::InterstitialClosed, 0.0f);
}

// The fill is drawn when the load starts and travels in the event's flag; listeners learn the
// result only after the fill delay.
void AdNetwork::LoadRewardedVideo() {
    if (rewarded_ != Fill::None) return;
    rewarded_ = Fill::Loading;
    // A video that does not fill is tried again after the same delay: real
    // networks keep their rewarded inventory topped up by themselves.
    Queue(EventKind::RewardedAvailability, settings_.fillDelaySeconds, {}, DrawFill());
}

void AdNetwork::ShowRewardedVideo(const std::string& placement) {
    Record("ShowRewardedVideo(" + placement + ")");
    if (rewarded_ != Fill::Ready || rewardedShowing_ || settings_.failShows) {
        Queue(EventKind::RewardedShowFailed, 0.0f,
              settings_.failShows ? settings_.failureText : std::string("No rewarded video available"));
        return;
    }
    rewarded_ = Fill::None;
    rewardedShowing_ = true;
    rewardedLeft_ = std::max(0.0f, settings_.rewardedVideoSeconds);
    rewardedPlacement_ = placement;
    // Tells listeners that no video is available any more. The state is None by now, so this event
    // by itself does not count as a failed load.
    Queue(EventKind::RewardedAvailability, 0.0f, {}, false);
}

void AdNetwork::CloseRewardedVideo() {
    if (!rewardedShowing_) return;
    // Time left on the countdown means the video was cut short. The reward is queued only when the
    // countdown runs out in PollInput, so an early close earns none.
    Record(rewardedLeft_ > 0.0f ? "CloseRewardedVideo(early)" : "CloseRewardedVideo");
    rewardedShowing_ = false;
    rewardedLeft_ = 0.0f;
    Queue(EventKind::RewardedClosed, 0.0f);
    LoadRewardedVideo();
}

// The network's own state is updated before any listener is called, so a listener that asks or
// calls back sees the state the event describes. An outdated banner answer returns early and
// reaches no listener.
void AdNetwork::Deliver(const Event& e) {
    switch (e.kind) {
        case EventKind::BannerLoaded:
            // Only the answer to the latest load counts.
            if (e.generation != bannerGeneration_) return;
            banner_.exists = true;
            // A loaded banner is shown at once, even if HideBanner was called while it was
            // loading.
            banner_.visible = true;
            break;
        case EventKind::BannerFailed:
            if (e.generation != bannerGeneration_) return;
            break;
        case EventKind::InterstitialReady: interstitial_ = Fill::Ready; break;
        case EventKind::InterstitialFailed:
            if (interstitial_ == Fill::Loading) interstitial_ = Fill::None;
            break;
        case EventKind::RewardedAvailability:
            if (e.flag) {
                rewarded_ = Fill::Ready;
            } else if (rewarded_ == Fill::Loading) {
                // No fill: try again later. (A shown video's "gone" event has
                // nothing loading.)
                rewarded_ = Fill::None;
                // The next attempt goes into events_, not the due_ list being delivered. Listeners
                // are still told of this attempt, with false.
                LoadRewardedVideo();
            }
            break;
        // The other kinds change no state here, because the show and close calls already did.
        default: break;
    }
    // A listener may unsubscribe (or subscribe others) while we call it.
    std::vector<AdNetworkListener*> listeners = registry_->listeners;
    // The copy keeps the loop valid while the registry changes, and the lookup skips a listener
    // that an earlier one has just unsubscribed. One added during the loop first hears the next
    // event.
    for (AdNetworkListener* l : listeners) {
        if (std::find(registry_->listeners.begin(), registry_->listeners.end(), l) == registry_->listeners.end())
            continue;
        switch (e.kind) {
            case EventKind::BannerLoaded: l->OnBannerLoaded(); break;
            case EventKind::BannerFailed: l->OnBannerLoadFailed(e.text); break;
            case EventKind::InterstitialReady: l->OnInterstitialReady(); break;
            case EventKind::InterstitialFailed: l->OnInterstitialLoadFailed(e.text); break;
            case EventKind::InterstitialShowFailed: l->OnInterstitialShowFailed(e.text); break;
            case EventKind::InterstitialClosed: l->OnInterstitialClosed(); break;
            case EventKind::RewardedAvailability: l->OnRewardedVideoAvailabilityChanged(e.flag); break;
            case EventKind::Rewarded: l->OnRewardedVideoRewarded(e.text); break;
            case EventKind::RewardedShowFailed: l->OnRewardedVideoShowFailed(e.text); break;
            case EventKind::RewardedClosed: l->OnRewardedVideoClosed(); break;
        }
    }
}

void AdNetwork::PollInput(World& world) {
    const double t = world.time().unscaledTime;
    // The first poll has no earlier time to compare with and counts as 0 s; a clock that went back
    // counts as 0 too.
    const double dt = clockStarted_ ? std::max(0.0, t - now_) : 0.0;
    clockStarted_ = true;
    now_ = t;
    // Raised before anything is queued below, so the reward queued in this poll goes out in the
    // next one.
    ++polls_;

    if (!paused_) {
        if (rewardedShowing_ && rewardedLeft_ > 0.0f) {
            // With 2 s left and polls 0.5 s apart, the fourth poll reaches 0 and queues the
            // reward. The test for time left then fails, so it is queued once, and the video stays
            // up until CloseRewardedVideo.
            rewardedLeft_ = std::max(0.0f, rewardedLeft_ - static_cast<float>(dt));
            if (rewardedLeft_ <= 0.0f) Queue(EventKind::Rewarded, 0.0f, rewardedPlacement_);
        }
        // Events are taken out before any is delivered: a listener's call
        // queues new ones, which wait for a later frame.
        due_.clear();
        std::erase_if(events_, [this](const Event& e) {
            // An event queued during poll 7 can go out in poll 8 at the earliest. The small margin
            // absorbs rounding in the added times.
            if (e.afterPoll >= polls_ || e.dueAt > now_ + 1e-9) return false;
            due_.push_back(e);
            return true;
        });
        for (const Event& e : due_) Deliver(e);
    }
    // Runs while paused too, and after delivery, so the view works from the state this poll has
    // left.
    view_->Sync(world);
}

void AdNetwork::OnEntityRemoved(Entity& entity) { view_->Forget(entity); }

}  // namespace kiln
