// The ad network stand-in: events on later frames, fills and failures by
// its settings, the call record, and the test ads drawn by the UI.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/entity.h"
#include "core/world.h"
#include "input/input.h"
#include "input/scripted_input.h"
#include "services/ad_network.h"
#include "services/screen.h"
#include "ui/rect_transform.h"
#include "ui/text.h"
#include "ui/ui_service.h"

namespace kiln {
namespace {

// Runs the ad network inside a small world stepped at 60 frames a second and checks what it
// reports and draws. Requests get no answer inside the call, so a test makes its calls, runs some
// simulated time and then looks at three things: the callbacks a subscribed recorder turned into
// text, the network's own call record, and the ad entities in the world. Input and Screen are
// shared by the whole process, so the fixture sets both up again for each test.
constexpr double kFrame = 1.0 / 60.0;

// Records the events as text, in order, with the frame they came in.
class Recorder : public AdNetworkListener {
public:
    std::vector<std::string> events;
    void OnBannerLoaded() override { events.push_back("BannerLoaded"); }
    void OnBannerLoadFailed(const std::string& e) override { events.push_back("BannerLoadFailed:" + e); }
    void OnInterstitialReady() override { events.push_back("InterstitialReady"); }
    void OnInterstitialLoadFailed(const std::string& e) override { events.push_back("InterstitialLoadFailed:" + e); }
    void OnInterstitialShowFailed(const std::string& e) override { events.push_back("InterstitialShowFailed:" + e); }
    void OnInterstitialClosed() override { events.push_back("InterstitialClosed"); }
    void OnRewardedVideoAvailabilityChanged(bool a) override {
        events.push_back(a ? "RewardedAvailable" : "RewardedUnavailable");
    }
    void OnRewardedVideoRewarded(const std::string& p) override { events.push_back("Rewarded:" + p); }
    void OnRewardedVideoShowFailed(const std::string& e) override { events.push_back("RewardedShowFailed:" + e); }
    void OnRewardedVideoClosed() override { events.push_back("RewardedClosed"); }
};

class AdNetworkTest : public ::testing::Test {
protected:
    // Settings() is static, so it can be called here before the fixture is complete. The recorder
    // subscribes before the first step, so no event can slip past it, and that step gives the
    // services one frame before the test body starts.
    AdNetworkTest() : network(Settings()) {
        Input::Reset();
        Screen::width = 1080;
        Screen::height = 1920;
        ui.SetScreenSize({1080, 1920});
        world.AddService(script);
        world.AddService(ui);
        world.AddService(network);
        subscription = network.Subscribe(recorder);
        world.Step(kFrame);
    }
    ~AdNetworkTest() override { Input::Reset(); }
    static AdNetworkSettings Settings() {
        AdNetworkSettings s;
        // Half a second is 30 frames: long enough to check just before a fill and just after it.
        s.fillDelaySeconds = 0.5f;
        s.rewardedVideoSeconds = 2.0f;
        return s;
    }
    void Run(double seconds) { world.RunFor(seconds, kFrame); }
    Entity* Find(const char* name) const { return world.FindByName(name); }
    // Presses the centre of the entity's rectangle, whose z and w are its width and height. Press
    // and release each get a frame of their own, so the UI sees both states. A missing entity ends
    // only this helper, not the calling test, because ASSERT returns from the function it stands
    // in.
    void Tap(const char* name) {
        Entity* e = Find(name);
        ASSERT_NE(e, nullptr) << name;
        const glm::vec4 r = e->Get<RectTransform>()->screenRect;
        script.Press({r.x + r.z / 2, r.y + r.w / 2});
        world.Step(kFrame);
        script.Release();
        world.Step(kFrame);
    }

    World world;
    ScriptedInput script;
    UiService ui;
    AdNetwork network;
    Recorder recorder;
    // Declared last so that it is destroyed first, while the recorder and the network it joins
    // still exist.
    AdNetworkSubscription subscription;
};

TEST_F(AdNetworkTest, AFillArrivesAfterItsDelayOnALaterFrameAndEveryCallIsRecorded) {
    network.Initialize("secret-app-key");
    network.LoadBanner(AdBannerSize::Banner, AdBannerPosition::Top);
    EXPECT_TRUE(recorder.events.empty()) << "never from inside the call";
    Run(0.4);
    // 0.4 s is short of the 0.5 s delay; the next 0.2 s brings the total to 0.6 s and past it. The
    // search is for the banner event alone, because Initialize also starts a rewarded video load
    // with an event of its own.
    EXPECT_TRUE(std::find(recorder.events.begin(), recorder.events.end(), "BannerLoaded") == recorder.events.end());
    Run(0.2);
    EXPECT_EQ(std::count(recorder.events.begin(), recorder.events.end(), "BannerLoaded"), 1);
    EXPECT_TRUE(network.banner().exists);
    EXPECT_EQ(network.calls(), (std::vector<std::string>{"Initialize", "LoadBanner(BANNER,TOP)"}));
    // The record keeps the name of the Initialize call but must not hold the key passed to it.
    for (const std::string& call : network.calls()) EXPECT_EQ(call.find("secret"), std::string::npos);
}

TEST_F(AdNetworkTest, FillRateAndFailureTextDecideEachLoad) {
    network.Initialize("k");
    // The settings can be changed on the running network; a rate of 0 makes each of the two loads
    // below fail with the text set here.
    network.settings().fillRate = 0.0f;
    network.settings().failureText = "Nothing to show";
    network.LoadBanner(AdBannerSize::Smart, AdBannerPosition::Bottom);
    network.LoadInterstitial();
    Run(0.6);
    EXPECT_NE(std::find(recorder.events.begin(), recorder.events.end(), "BannerLoadFailed:Nothing to show"),
              recorder.events.end());
    EXPECT_NE(std::find(recorder.events.begin(), recorder.events.end(), "InterstitialLoadFailed:Nothing to show"),
              recorder.events.end());
    EXPECT_FALSE(network.IsInterstitialReady());
    // A load after the failure may fill.
    network.settings().fillRate = 1.0f;
    network.LoadInterstitial();
    Run(0.6);
    EXPECT_TRUE(network.IsInterstitialReady());
}

TEST_F(AdNetworkTest, AnInterstitialShowsOnceAndItsCloseButtonClosesIt) {
    network.Initialize("k");
    network.ShowInterstitial();  // nothing loaded
    network.LoadInterstitial();
    Run(0.6);
    ASSERT_TRUE(network.IsInterstitialReady());
    network.ShowInterstitial();
    // Readiness drops inside the show call, before a frame has run, so a second show cannot use
    // the same ad.
    EXPECT_FALSE(network.IsInterstitialReady()) << "a shown interstitial is used up";
    Run(0.1);
    ASSERT_TRUE(network.interstitialShowing());
    Entity* view = Find("TestInterstitial");
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->activeInHierarchy());
    const glm::vec4 r = view->Get<RectTransform>()->screenRect;
    EXPECT_EQ(r, glm::vec4(0, 0, 1080, 1920)) << "full screen";
    Tap("CloseButton");
    Run(0.1);
    EXPECT_FALSE(network.interstitialShowing());
    // The view pointer is still used after the close: the entity is switched off, not destroyed.
    EXPECT_FALSE(view->activeSelf());
    // The whole list is compared, so order counts. The failed show needs no fill delay and comes
    // first; the rewarded video was requested by Initialize, before the interstitial, and is
    // answered before it.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"InterstitialShowFailed:No interstitial ready",
                                                         "RewardedAvailable", "InterstitialReady",
                                                         "InterstitialClosed"}));
}

TEST_F(AdNetworkTest, ShowFailuresAreReportedWhenTheSettingsAskForThem) {
    network.Initialize("k");
    network.LoadInterstitial();
    Run(0.6);
    // Set only after the loads have filled, so the failures come from this switch and not from a
    // missing ad.
    network.settings().failShows = true;
    network.settings().failureText = "Show blocked";
    network.ShowInterstitial();
    network.ShowRewardedVideo();
    Run(0.1);
    EXPECT_FALSE(network.interstitialShowing());
    EXPECT_FALSE(network.rewardedVideoShowing());
    EXPECT_NE(std::find(recorder.events.begin(), recorder.events.end(), "InterstitialShowFailed:Show blocked"),
              recorder.events.end());
    EXPECT_NE(std::find(recorder.events.begin(), recorder.events.end(), "RewardedShowFailed:Show blocked"),
              recorder.events.end());
}

TEST_F(AdNetworkTest, ARewardedVideoPaysAtTheEndOfItsCountdownAndNotWhenClosedEarly) {
    network.Initialize("k");
    Run(0.6);
    ASSERT_TRUE(network.IsRewardedVideoAvailable());
    network.ShowRewardedVideo("Upgrade");
    Run(1.1);
    Entity* countdown = Find("Countdown");
    ASSERT_NE(countdown, nullptr);
    // 1.1 s into the 2 s video about 0.9 s is left, which the text rounds up to 1.
    EXPECT_EQ(countdown->Get<Text>()->text(), "Reward in 1 s");
    Run(1.0);
    // 2.1 s have now passed, and the time left stops at zero instead of going negative.
    EXPECT_FLOAT_EQ(network.rewardedSecondsLeft(), 0.0f);
    network.CloseRewardedVideo();
    Run(0.1);
    EXPECT_EQ(std::count(recorder.events.begin(), recorder.events.end(), "Rewarded:Upgrade"), 1);

    // The next video is loaded by itself; closing it early earns nothing.
    recorder.events.clear();
    Run(0.6);
    ASSERT_TRUE(network.IsRewardedVideoAvailable());
    network.ShowRewardedVideo("Upgrade");
    Run(0.5);
    Tap("CloseButton");
    // Runs well beyond the 2 s the video would have lasted, so a countdown still running after the
    // close would show up as a reward.
    Run(3.0);
    EXPECT_EQ(std::count(recorder.events.begin(), recorder.events.end(), "Rewarded:Upgrade"), 0);
    EXPECT_EQ(network.CountCalls("CloseRewardedVideo(early)"), 1);
    EXPECT_EQ(std::count(recorder.events.begin(), recorder.events.end(), "RewardedClosed"), 1);
}

TEST_F(AdNetworkTest, NothingIsDeliveredWhilePaused) {
    network.Initialize("k");
    network.SetPaused(true);
    network.LoadInterstitial();
    Run(1.0);
    EXPECT_TRUE(recorder.events.empty());
    network.SetPaused(false);
    // 0.1 s is less than the fill delay, so the delay must have run out during the pause, with the
    // answers held back and then delivered in order.
    Run(0.1);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"RewardedAvailable", "InterstitialReady"}));
}

TEST_F(AdNetworkTest, AnAnswerToADestroyedOrReplacedBannerIsDropped) {
    network.Initialize("k");
    network.LoadBanner(AdBannerSize::Banner, AdBannerPosition::Bottom);
    network.DestroyBanner();
    network.LoadBanner(AdBannerSize::Large, AdBannerPosition::Bottom);
    network.LoadBanner(AdBannerSize::Rectangle, AdBannerPosition::Bottom);
    Run(0.6);
    // Three loads give one event: the first answer is dropped by the destroy, the second by the
    // load that replaced it.
    EXPECT_EQ(std::count(recorder.events.begin(), recorder.events.end(), "BannerLoaded"), 1);
    EXPECT_EQ(network.banner().size, AdBannerSize::Rectangle);
}

// Portrait 1080 x 1920 (3 pixels a unit) and landscape 1280 x 720 (2 a unit).
struct StripCase {
    AdBannerSize size;
    AdBannerPosition position;
    glm::ivec2 screen;
    glm::vec4 rect;  // x, y from the bottom left, w, h in pixels
};

class BannerStrip : public AdNetworkTest, public ::testing::WithParamInterface<StripCase> {};

TEST_P(BannerStrip, HasTheSizeAndPlaceOfItsBanner) {
    const StripCase& c = GetParam();
    // The fixture has set a portrait screen, so both Screen and the UI must be changed before the
    // banner is laid out.
    Screen::width = c.screen.x;
    Screen::height = c.screen.y;
    ui.SetScreenSize(glm::vec2(c.screen));
    network.Initialize("k");
    network.LoadBanner(c.size, c.position);
    Run(0.6);
    network.DisplayBanner();
    Run(0.1);
    Entity* strip = Find("TestBanner");
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(strip->activeInHierarchy());
    const glm::vec4 r = strip->Get<RectTransform>()->screenRect;
    // One pixel of tolerance allows for rounding in the layout.
    EXPECT_NEAR(r.x, c.rect.x, 1.0f);
    EXPECT_NEAR(r.y, c.rect.y, 1.0f);
    EXPECT_NEAR(r.z, c.rect.z, 1.0f);
    EXPECT_NEAR(r.w, c.rect.w, 1.0f);
    network.HideBanner();
    Run(0.1);
    EXPECT_FALSE(strip->activeSelf());
}

// Fixed sizes are centred: 960 pixels on a 1080 screen leave (1080 - 960) / 2 = 60 on the left. At
// the top, y is the screen height less the strip's, as in 1920 - 300 = 1620. Smart strips span the
// full width and are 150 / 3 = 50 units high in portrait, 64 / 2 = 32 in landscape.
INSTANTIATE_TEST_SUITE_P(
    AdNetwork, BannerStrip,
    ::testing::Values(StripCase{AdBannerSize::Banner, AdBannerPosition::Bottom, {1080, 1920}, {60, 0, 960, 150}},
                      StripCase{AdBannerSize::Large, AdBannerPosition::Top, {1080, 1920}, {60, 1620, 960, 300}},
                      StripCase{AdBannerSize::Rectangle, AdBannerPosition::Bottom, {1080, 1920}, {90, 0, 900, 750}},
                      StripCase{AdBannerSize::Smart, AdBannerPosition::Bottom, {1080, 1920}, {0, 0, 1080, 150}},
                      StripCase{AdBannerSize::Smart, AdBannerPosition::Top, {1280, 720}, {0, 656, 1280, 64}},
                      StripCase{AdBannerSize::Banner, AdBannerPosition::Bottom, {1280, 720}, {320, 0, 640, 100}}),
    [](const ::testing::TestParamInfo<StripCase>& info) {
        // The screen size is part of the name because Banner at the bottom occurs on both screens,
        // and GoogleTest requires unique names.
        const StripCase& c = info.param;
        return std::string(AdBannerSizeName(c.size)) + "_" + AdBannerPositionName(c.position) + "_" +
               std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y);
    });

}  // namespace
}  // namespace kiln
