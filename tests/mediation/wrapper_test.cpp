// The wrapper's start-up and its banner, interstitial and rewarded-video
// lifecycles against the ad network stand-in, with their log lines.
#include "mediation/mediation_fixture.h"

#include "crosspromo/ostrel_ads.h"
#include "mediation/vantor_game_analytics.h"

using Ostrel::Shared::AdTypes;

namespace {

// A game object that listens for rewards, as the main menu's upgrade does.
class RewardListener : public kiln::Component {
public:
    int rewards = 0;
    // The callback captures this, so the event must not call it once the component is destroyed.
    // The reward test below checks that with a listener that is gone before the video ends.
    void Listen() {
        Vantor::OnRewardedVideoCompleted.Add(*this, [this] { ++rewards; });
    }
};

class Wrapper : public MediationTest {};

TEST_F(Wrapper, StartsConsentThenTheNetworkHouseAdsAndAnalyticsInOrder) {
    // A stored 1 is a consent already given, so the start-up runs through without waiting for the
    // dialog.
    prefs().SetInt("ConsentGiven", 1);
    StartWrapper();
    EXPECT_TRUE(vantor->ConsentGiven);
    // Consent has to reach the network before Initialize, and the first ad requests come only
    // after it.
    EXPECT_EQ(network.calls(), (std::vector<std::string>{"SetConsent(true)", "Initialize", "LoadBanner(SMART,BOTTOM)",
                                                         "LoadInterstitial"}));
    auto kit = TakeKitLines();
    // The house ads of a project that is not synced here say so.
    std::erase(kit, "Project Id Not Created. Sync Project First");
    const std::vector<std::string> expected = {"Initializing Mediation!", "Requesting Banner.",
                                               "Requesting Interstitial.", "Initializing Crosspromo!",
                                               "Initializing Analytics !", "Setting up GameAnalytics !"};
    // Two region lines come before the six expected ones, so at least 8 are needed. Stopping here
    // keeps the indexing and the slice below inside the vector.
    ASSERT_GE(kit.size(), expected.size() + 2);
    // Only the start is compared, because the error text that follows depends on how the request
    // failed.
    EXPECT_EQ(kit[0].rfind("Region Status : Validate EEA region status via Google service error: ", 0), 0u);
    EXPECT_EQ(kit[1], "Region Status : Unknown");
    EXPECT_EQ(std::vector<std::string>(kit.begin() + 2, kit.begin() + 2 + static_cast<long>(expected.size())), expected);
    EXPECT_NE(vantor->_OstrelAds.get(), nullptr);
    EXPECT_NE(vantor->_GameAnalytics.get(), nullptr);
}

TEST_F(Wrapper, ValidationAsksTheNetworkForItsReportBeforeItStarts) {
    VantorSettings::Instance().Validation = true;
    StartWrapper();
    // Index 0 is the consent call, so the report is requested between consent and Initialize.
    EXPECT_EQ(network.calls()[1], "ValidateIntegration");
    EXPECT_EQ(network.calls()[2], "Initialize");
    // Every recorded line is searched, not only the wrapper's own, so the mediation key must not
    // turn up anywhere in the log.
    for (const std::string& line : lines) EXPECT_EQ(line.find("test-mediation-key"), std::string::npos) << line;
}

TEST_F(Wrapper, ANeverAnsweredPlayerWhoClosedTheDialogStartsTheNetworkWithoutConsent) {
    // Initialize is called directly because the chain stops at the dialog, and the test has to
    // look at the state while it waits.
    vantor->Initialize();
    ASSERT_TRUE(RunUntil([this] { return vantor->_Privacy && vantor->_Privacy->regionChecked(); }));
    // The 2 is stored as soon as the region check is done, before the player has answered.
    EXPECT_EQ(prefs().GetInt("ConsentGiven"), 2);
    EXPECT_FALSE(vantor->IsInitialized) << "the dialog waits for the player";
    // Closing the dialog resumes the start-up within the call: no frame runs before IsInitialized
    // is checked. Without an answer the network is told false.
    vantor->HideConsentDialogue();
    EXPECT_TRUE(vantor->IsInitialized);
    EXPECT_FALSE(vantor->ConsentGiven);
    EXPECT_EQ(network.calls().front(), "SetConsent(false)");
}

TEST_F(Wrapper, BannerShownBeforeItLoadedOnlyRequestsAndShowsOnceLoaded) {
    StartWrapper();
    // Drops the request made at start-up, so both loads counted below come from the single
    // ShowBanner call.
    network.ClearCalls();
    TakeKitLines();
    vantor->ShowBanner();
    EXPECT_EQ(network.CountCalls("LoadBanner(SMART,BOTTOM)"), 2) << "one from the test, one from the fallback";
    EXPECT_EQ(TakeKitLines(), (std::vector<std::string>{"Requesting Banner.", "Requesting Banner."}));
    int loadedEvents = 0;
    kiln::Entity& owner = world.Create("Listener");
    auto& listener = owner.Add<RewardListener>();
    // The event needs a component as the owner of a callback, which is why an entity is created
    // just to count.
    Vantor::OnBannerAdLoaded.Add(listener, [&loadedEvents] { ++loadedEvents; });
    // Two requests are pending, yet the listener hears one load and the log has one "Banner
    // Loaded." line.
    ASSERT_TRUE(RunUntil([this] { return vantor->isBannerLoaded; }));
    EXPECT_EQ(loadedEvents, 1);
    EXPECT_FALSE(network.banner().visible) << "a loaded banner waits hidden";
    const auto kit = TakeKitLines();
    EXPECT_EQ(std::count(kit.begin(), kit.end(), "Banner Loaded."), 1);
    vantor->ShowBanner();
    Run(0.05);
    EXPECT_TRUE(network.banner().visible);
    EXPECT_EQ(TakeKitLines(), (std::vector<std::string>{"Showing Banner."}));
}

TEST_F(Wrapper, HidingTheBannerDestroysItAndRequestsAFreshOne) {
    StartWrapper();
    ASSERT_TRUE(RunUntil([this] { return vantor->isBannerLoaded; }));
    vantor->ShowBanner();
    network.ClearCalls();
    TakeKitLines();
    // Hiding destroys the banner and requests one. The show that follows finds nothing loaded and
    // requests two more, hence three loads after the DestroyBanner and no "Showing Banner." line.
    vantor->HideBanner();
    vantor->ShowBanner();
    EXPECT_EQ(network.calls(), (std::vector<std::string>{"DestroyBanner", "LoadBanner(SMART,BOTTOM)",
                                                         "LoadBanner(SMART,BOTTOM)", "LoadBanner(SMART,BOTTOM)"}));
    EXPECT_EQ(TakeKitLines(), (std::vector<std::string>{"Destroying Banner.", "Requesting Banner.",
                                                         "Requesting Banner.", "Requesting Banner."}));
    EXPECT_FALSE(network.banner().visible);
}

TEST_F(Wrapper, ABannerThatFailsToLoadIsLoggedWithTheNetworksReason) {
    // Set before the start, because start-up itself requests the first banner and that request has
    // to fail.
    network.settings().fillRate = 0.0f;
    network.settings().failureText = "No fill";
    StartWrapper();
    Run(0.3);
    EXPECT_TRUE(Has("Glimmet: Banner Failed to load: No fill"));
    EXPECT_FALSE(vantor->isBannerLoaded);
}

TEST_F(Wrapper, AnInterstitialIsShownOnceAndANewOneIsRequestedAfterItCloses) {
    StartWrapper();
    // This early refusal is kept out of the later checks by clearing the calls and lines once an
    // interstitial has loaded.
    EXPECT_FALSE(vantor->ShowInterstitial()) << "not loaded yet";
    ASSERT_TRUE(RunUntil([this] { return vantor->isInterstitialLoaded; }));
    EXPECT_TRUE(Has("Glimmet: Interstitial Loaded."));
    network.ClearCalls();
    TakeKitLines();
    EXPECT_TRUE(vantor->ShowInterstitial());
    EXPECT_FALSE(vantor->isInterstitialLoaded) << "showing uses it up";
    EXPECT_FALSE(vantor->ShowInterstitial()) << "a second show while the first is open reports nothing shown";
    Run(0.05);
    ASSERT_TRUE(network.interstitialShowing());
    network.CloseInterstitial();
    Run(0.05);
    // The first LoadInterstitial comes from the refused second show, the other from the close. A
    // refused show therefore also requests an ad.
    EXPECT_EQ(network.calls(), (std::vector<std::string>{"ShowInterstitial", "LoadInterstitial", "CloseInterstitial",
                                                         "LoadInterstitial"}));
    EXPECT_EQ(TakeKitLines(),
              (std::vector<std::string>{"Showing Interstitial.", "Requesting Interstitial.", "Requesting Interstitial."}));
}

TEST_F(Wrapper, AShowFailureRequestsANewInterstitial) {
    StartWrapper();
    ASSERT_TRUE(RunUntil([this] { return vantor->isInterstitialLoaded; }));
    // Switched on only after loading, so the load succeeds and just the show fails.
    network.settings().failShows = true;
    network.ClearCalls();
    // True means the show was handed to the network, not that the player saw it. The failure
    // arrives during the frames that follow and triggers the new request.
    EXPECT_TRUE(vantor->ShowInterstitial());
    Run(0.05);
    EXPECT_EQ(network.calls(), (std::vector<std::string>{"ShowInterstitial", "LoadInterstitial"}));
    // The failed show is never reported as a loaded interstitial again.
    EXPECT_FALSE(vantor->ShowInterstitial());
}

TEST_F(Wrapper, OneCompletedVideoGivesOneRewardToEachLiveListenerOnce) {
    StartWrapper();
    ASSERT_TRUE(RunUntil([this] { return vantor->IsRewardedVideoAvailable(); }));
    EXPECT_TRUE(Has("Glimmet: RewardedVideo Loaded."));
    kiln::Entity& a = world.Create("Menu");
    auto& menu = a.Add<RewardListener>();
    menu.Listen();
    menu.Listen();  // subscribed once, however often it asks
    kiln::Entity& b = world.Create("Gone");
    auto& gone = b.Add<RewardListener>();
    gone.Listen();
    world.Destroy(b);
    // Two entries: the menu, counted once in spite of two calls, and the destroyed listener.
    // Destroying an entity does not shorten the list; the entry goes when the event is next
    // raised.
    EXPECT_EQ(Vantor::OnRewardedVideoCompleted.size(), 2u);

    vantor->ShowRewardedVideo();
    EXPECT_TRUE(Has("Glimmet: Showing RewardedVideo."));
    ASSERT_TRUE(RunUntil([this] { return Has("Glimmet: RewardedVideo completed."); }));
    EXPECT_EQ(menu.rewards, 1);
    EXPECT_EQ(Vantor::OnRewardedVideoCompleted.size(), 1u) << "the destroyed listener is dropped";
    // The network telling the same reward again pays nothing more.
    network.CloseRewardedVideo();
    // Leaves time for a second reward to arrive, so that the unchanged count means something.
    Run(0.5);
    EXPECT_EQ(menu.rewards, 1);
}

TEST_F(Wrapper, NoVideoNoShowAndAvailabilityChangesAreLoggedEitherWay) {
    network.settings().fillRate = 0.0f;
    StartWrapper();
    Run(0.3);
    EXPECT_FALSE(vantor->IsRewardedVideoAvailable());
    // This log line is no proof that a video is ready, so callers have to ask
    // IsRewardedVideoAvailable.
    EXPECT_TRUE(Has("Glimmet: RewardedVideo Loaded.")) << "an availability change to false logs too";
    network.ClearCalls();
    // Availability is checked first: without a video there is neither a network call nor a log
    // line.
    vantor->ShowRewardedVideo();
    EXPECT_TRUE(network.calls().empty());
    EXPECT_FALSE(Has("Glimmet: Showing RewardedVideo."));
}

TEST_F(Wrapper, PauseAndResumeReachTheNetworkOnlyOnceStarted) {
    // Before the start a pause is dropped, not kept for later: after StartWrapper the call list is
    // cleared and only the new pair is expected.
    world.SetAppPaused(true);
    world.SetAppPaused(false);
    EXPECT_TRUE(network.calls().empty());
    StartWrapper();
    network.ClearCalls();
    world.SetAppPaused(true);
    EXPECT_TRUE(network.paused());
    world.SetAppPaused(false);
    EXPECT_EQ(network.calls(), (std::vector<std::string>{"SetPaused(true)", "SetPaused(false)"}));
}

TEST_F(Wrapper, AnEmptyKeyAbortsTheNetworkButHouseAdsAndAnalyticsStillStart) {
    VantorSettings::Instance().MEDKEY_Google = "";
    prefs().SetInt("ConsentGiven", 1);
    vantor->Initialize();
    // Waits for the log line because IsInitialized stays false with an empty key. The key is
    // checked before anything is sent, so not even the consent call is made.
    ASSERT_TRUE(RunUntil([this] { return Has("Glimmet: Mediation key is empty. Aborting initialization !"); }));
    EXPECT_FALSE(vantor->IsInitialized);
    EXPECT_TRUE(network.calls().empty());
    EXPECT_NE(vantor->_OstrelAds.get(), nullptr);
    EXPECT_NE(vantor->_GameAnalytics.get(), nullptr);
}

TEST_F(Wrapper, RepeatedInitializeKeepsOneOfEachAndRetriesOnlyTheFailedStep) {
    VantorSettings::Instance().MEDKEY_Google = "";
    // A closed local port: the check fails, a few frames later.
    VantorSettings::Instance().RegionServiceURL = "http://127.0.0.1:1";
    prefs().SetInt("ConsentGiven", 1);
    vantor->Initialize();
    // Must not start a second region check, which the single "Region Status : Unknown" line
    // confirms at the end.
    vantor->Initialize();  // while the region check runs
    ASSERT_TRUE(RunUntil([this] { return vantor->_GameAnalytics.get() != nullptr; }));
    vantor->Initialize();  // after the chain ran with an empty key
    // Three calls but two aborts: one when the chain first reached the key, one from the call just
    // made. The call during the region check never got as far as the key.
    EXPECT_EQ(Count("Glimmet: Mediation key is empty. Aborting initialization !"), 2);
    VantorSettings::Instance().MEDKEY_Google = "key-from-the-server";
    // With the region check already done, only the network step is left, and it completes inside
    // this call. The call after it finds everything started and adds nothing.
    vantor->Initialize();
    EXPECT_TRUE(vantor->IsInitialized);
    vantor->Initialize();
    Run(0.2);
    std::vector<Vantor_PrivacyConsent*> consents;
    std::vector<Ostrel::OstrelAds::OstrelAds*> houseAds;
    std::vector<Vantor_GameAnalytics*> analytics;
    vantor->entity().GetAll(consents);
    vantor->entity().GetAll(houseAds);
    vantor->entity().GetAll(analytics);
    EXPECT_EQ(consents.size(), 1u);
    EXPECT_EQ(houseAds.size(), 1u);
    EXPECT_EQ(analytics.size(), 1u);
    EXPECT_EQ(Count("Glimmet: Region Status : Unknown"), 1) << "one region check";
    EXPECT_EQ(Count("Glimmet: Initializing Crosspromo!"), 1);
    EXPECT_EQ(Count("Glimmet: Initializing Analytics !"), 1);
    EXPECT_EQ(network.CountCalls("Initialize"), 1);
    std::vector<kiln::Entity*> dialogs;
    // The dialog hangs under the wrapper's transform and is looked up by the start of its name, so
    // a suffix would not hide a duplicate. It exists here although consent was stored beforehand.
    for (kiln::Transform* child : vantor->transform().children()) {
        if (child->entity().name().rfind("Consent-Dialogue", 0) == 0) dialogs.push_back(&child->entity());
    }
    EXPECT_EQ(dialogs.size(), 1u);
}

TEST_F(Wrapper, ForwardersBeforeTheirComponentsExistDoNothingAndAnswerFalse) {
    // Initialize has not run, so the consent, house-ad and analytics components are not there yet.
    // Each forwarder has to cope with that and report false.
    EXPECT_FALSE(vantor->ShowConsentDialogue());
    EXPECT_FALSE(vantor->HideConsentDialogue());
    EXPECT_FALSE(vantor->IsCrossPromoInitialized());
    EXPECT_FALSE(vantor->ShowCrosspromoIcon());
    EXPECT_FALSE(vantor->ShowCrosspromoInterstitial());
    EXPECT_FALSE(vantor->ShowCrosspromoNativeAdWithPosition(0.5f, 0.5f));
    EXPECT_FALSE(vantor->DestroyCrossPromo(AdTypes::ICON));
    EXPECT_FALSE(vantor->LevelStartEvent(3));
    EXPECT_FALSE(vantor->SceneLoadEvent("GamePlay", 3));
    EXPECT_FALSE(vantor->CrossPromoAdClicked(AdTypes::ICON, "Dune Run"));
    EXPECT_FALSE(vantor->IsRewardedVideoAvailable());
    EXPECT_TRUE(network.calls().empty());
    // Once started, house-ad shows still answer false until the ads are fetched.
    StartWrapper();
    EXPECT_FALSE(vantor->ShowCrosspromoIcon());
    // True here says that the house-ad component took the call, not that an icon was on screen:
    // the show just before it answered false.
    EXPECT_TRUE(vantor->DestroyCrossPromo(AdTypes::ICON));
    EXPECT_TRUE(vantor->LevelStartEvent(3));
}

TEST_F(Wrapper, ASecondWrapperDestroysItselfAndTheFirstStays) {
    kiln::Entity& second = world.Create("Vantor");
    second.Add<Vantor>();
    // No frame runs after the Add, so the duplicate is already marked destroyed when the call
    // returns.
    EXPECT_TRUE(second.destroyed());
    EXPECT_EQ(Vantor::Instance, vantor);
}

}  // namespace
