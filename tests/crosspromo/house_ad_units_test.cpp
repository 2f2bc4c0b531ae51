// The five units on the shipped templates, driven through clicks on their
// buttons as a player would.
#include "crosspromo/ostrel_ads_banner.h"
#include "crosspromo/ostrel_ads_icon.h"
#include "crosspromo/ostrel_ads_interstitial.h"
#include "crosspromo/ostrel_ads_native.h"
#include "crosspromo/ostrel_ads_video.h"
#include "house_ads_fixture.h"
#include "render/texture_registry.h"

namespace {

using namespace Ostrel::OstrelAds;

// Each test starts with three games fetched and cached and an empty displayed list. The component
// belongs to its holder in the world, so ads is a plain pointer that is valid while that holder
// lives.
class HouseAdUnitsTest : public HouseAdsTest {
protected:
    void SetUp() override {
        HouseAdsTest::SetUp();
        ads = &StartAds();
        Settle(*ads);
        ASSERT_TRUE(ads->FetchCompleted);
        displayed.clear();
    }
    // Walks the unit's whole tree, parents before children, without stopping at a match, so of
    // several parts with one name the last visited is returned. The name must exist under the
    // unit.
    kiln::Entity& Part(kiln::Component& unit, const char* name) {
        kiln::Entity* found = nullptr;
        std::function<void(kiln::Entity&)> visit = [&](kiln::Entity& e) {
            if (e.name() == name) found = &e;
            for (kiln::Transform* c : e.transform().children()) visit(c->entity());
        };
        visit(unit.entity());
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    // The registry is shared, so this counts the textures of all units together: each name that
    // begins with houseads/ adds one.
    int HouseTextures() {
        int n = 0;
        kiln::TextureRegistry::Shared().ForEachName([&](std::string_view name) { n += name.rfind("houseads/", 0) == 0; });
        return n;
    }
    OstrelAds* ads = nullptr;
};

TEST_F(HouseAdUnitsTest, TheInterstitialCloseUnlocksAfterThreeSecondsOfGameTime) {
    ASSERT_TRUE(ads->ShowInterstitial());
    auto units = Units<OstrelAdsInterstitial>();
    ASSERT_EQ(units.size(), 1u);
    OstrelAdsInterstitial& unit = *units[0];
    ASSERT_EQ(displayed.size(), 1u);
    EXPECT_EQ(displayed[0], std::make_pair(AdTypes::INTERSTITIAL, std::string("Pebble Tide")));
    EXPECT_FALSE(unit.Components.AdImage->texture.empty());
    EXPECT_EQ(unit.Components.AdImage->texture, unit.Components.AdBG->texture);
    EXPECT_FALSE(unit.Components.Icon->texture.empty());
    EXPECT_EQ(unit.Components.Name->text(), "Pebble Tide");
    EXPECT_FALSE(unit.Components.PromoText->text().empty());

    // Slowed game time slows the unlock.
    world.time().timeScale = 0.5f;
    world.RunFor(2.0);
    // Two seconds at half speed are one second of game time, a third of the three the button
    // needs. The tolerance leaves room for whole frames.
    EXPECT_NEAR(unit.Components.CloseFill->fillAmount(), 1.0f / 3.0f, 0.03f);
    Click(Part(unit, "CloseBtn"));
    EXPECT_EQ(Units<OstrelAdsInterstitial>().size(), 1u);
    world.time().timeScale = 1.0f;

    // The download button opens the store page, reports one click, and the ad stays.
    Click(Part(unit, "DownloadBtn"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://play.google.com/store/apps/details?id=com.ostrel.pebbletide");
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0].first, AdTypes::INTERSTITIAL);
    EXPECT_EQ(Units<OstrelAdsInterstitial>().size(), 1u);

    world.RunFor(2.5);
    // About 3.5 s of game time have passed by now, yet the fill is exactly 1: it stops there
    // instead of running on to 1.17.
    EXPECT_EQ(unit.Components.CloseFill->fillAmount(), 1.0f);
    const int textures = HouseTextures();
    // One texture is shared by the picture and its background, the other is the icon.
    EXPECT_EQ(textures, 2);
    Click(Part(unit, "CloseBtn"));
    EXPECT_TRUE(Units<OstrelAdsInterstitial>().empty());
    // Its decoded images went with it.
    EXPECT_EQ(HouseTextures(), 0);
}

TEST_F(HouseAdUnitsTest, TwoIconsAndOneHideForBoth) {
    ASSERT_TRUE(ads->ShowIcon());
    ASSERT_TRUE(ads->ShowIcon());
    auto icons = Units<OstrelAdsIcon>();
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[1]->Components.Name->text(), "Lantern Loop");
    Click(Part(*icons[1], "Card"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://play.google.com/store/apps/details?id=com.ostrel.lanternloop");
    // One call by kind takes down both icons; the frame after it lets the removal finish before
    // the units are counted.
    ads->DestroyAd(AdTypes::ICON);
    world.Step(1.0 / 60.0);
    EXPECT_TRUE(Units<OstrelAdsIcon>().empty());
    EXPECT_EQ(HouseTextures(), 0);
}

TEST_F(HouseAdUnitsTest, TheBannerClosesByItsButton) {
    ASSERT_TRUE(ads->ShowBanner());
    auto banners = Units<OstrelAdsBanner>();
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(banners[0]->Components.Name->text(), "Pebble Tide");
    EXPECT_FALSE(banners[0]->Components.PromoText->text().empty());
    Click(Part(*banners[0], "DownloadBtn"));
    EXPECT_EQ(clicked.size(), 1u);
    Click(Part(*banners[0], "CloseBtn"));
    EXPECT_TRUE(Units<OstrelAdsBanner>().empty());
}

TEST_F(HouseAdUnitsTest, ThePositionedNativeCardSitsWhereItWasAsked) {
    ASSERT_TRUE(ads->ShowNativeAdWithPosition(500, 300));
    auto natives = Units<OstrelAdsNative>();
    ASSERT_EQ(natives.size(), 1u);
    world.Step(1.0 / 60.0);
    // The rectangle holds its corner in x and y and its size in z and w, so corner plus half the
    // size is the centre, which is the point asked for.
    const glm::vec4 r = natives[0]->NativeObject->screenRect;
    // Canvas units are pixels on a 1920 x 1080 screen.
    EXPECT_NEAR(r.x + r.z / 2, 500, 1);
    EXPECT_NEAR(r.y + r.w / 2, 300, 1);
    Click(Part(*natives[0], "DownloadBtn"));
    EXPECT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0].first, AdTypes::NATIVE);
}

TEST_F(HouseAdUnitsTest, VideosPlayOneAfterAnotherInOneUnitThatClicksOnce) {
    ASSERT_TRUE(ads->ShowVideo());
    auto videos = Units<OstrelAdsVideo>();
    ASSERT_EQ(videos.size(), 1u);
    OstrelAdsVideo& unit = *videos[0];
    EXPECT_EQ(unit.AppName->text(), "Pebble Tide");
    // By 3.2 s the second clip is playing and by 6.3 s the third, so the unit moves on by itself
    // when a clip ends.
    world.RunFor(3.2);
    EXPECT_EQ(unit.AppName->text(), "Lantern Loop");
    world.RunFor(3.1);
    EXPECT_EQ(unit.AppName->text(), "Moss Climber");
    EXPECT_EQ(Units<OstrelAdsVideo>().size(), 1u);
    EXPECT_EQ(displayed.size(), 3u);
    EXPECT_TRUE(unit.player->hasFrame());
    EXPECT_EQ(unit.Screen->texture, unit.player->texture());
    Click(Part(unit, "DownloadBtn"));
    EXPECT_EQ(opened.size(), 1u);
    // Three clips have been shown in this unit by now. A handler added anew for each of them would
    // report three clicks here.
    EXPECT_EQ(clicked.size(), 1u);
    ads->DestroyAd(AdTypes::VIDEO);
    world.Step(1.0 / 60.0);
    EXPECT_TRUE(Units<OstrelAdsVideo>().empty());
}

TEST_F(HouseAdUnitsTest, ABrokenClipStopsTheVideoInsteadOfLooping) {
    // The cached clip is damaged after it was stored.
    for (const char* p : {"5301/clip.mp4", "5302/clip.mp4", "5303/clip.mp4"}) std::ofstream(Cached(p)) << "broken";
    ASSERT_TRUE(ads->ShowVideo());
    world.RunFor(2.0);
    // ShowVideo has already reported success when the clip fails to open, and the unit then stays
    // put. With all three clips damaged, moving on to the next would go round without end and
    // raise both counts.
    EXPECT_EQ(displayed.size(), 1u);
    EXPECT_EQ(CountLogged("video: cannot open video"), 1);
}

TEST_F(HouseAdUnitsTest, AUnitAskedForDuringASceneLoadIsBuiltAfterIt) {
    world.RegisterScene("Next", [](kiln::World&) {});
    world.LoadScene("Next");
    // During a load, true means that the request was accepted. The unit and its displayed report
    // come once the new scene is there.
    EXPECT_TRUE(ads->ShowIcon());
    EXPECT_TRUE(Units<OstrelAdsIcon>().empty());
    EXPECT_TRUE(displayed.empty());
    world.Step(1.0 / 60.0);  // the load happens at the end of this frame
    world.Step(1.0 / 60.0);
    EXPECT_EQ(Units<OstrelAdsIcon>().size(), 1u);
    EXPECT_EQ(displayed.size(), 1u);
}

TEST_F(HouseAdUnitsTest, NothingToShowReportsFalse) {
    ads->crossPromoURLs.erase(std::remove_if(ads->crossPromoURLs.begin(), ads->crossPromoURLs.end(),
                                             [](const CrossPromoURL& e) { return e.AdType == 4; }),
                              ads->crossPromoURLs.end());
    EXPECT_FALSE(ads->ShowVideo());
    // Broken cached pictures are passed over, then nothing is left.
    for (const char* p : {"5301/interstitial.png", "5302/interstitial.png"}) std::ofstream(Cached(p)) << "broken";
    EXPECT_TRUE(ads->ShowInterstitial());
    EXPECT_EQ(displayed.back().second, "Moss Climber");
    std::ofstream(Cached("5303/interstitial.png")) << "broken";
    EXPECT_FALSE(ads->ShowInterstitial());
    // Native cards draw on the interstitial files, as the rotation test shows with entries 1 and
    // 4, so breaking those three pictures leaves them nothing either.
    EXPECT_FALSE(ads->ShowNativeAd());
}

TEST_F(HouseAdUnitsTest, OnlyWebAndStoreAddressesAreOpened) {
    for (auto& e : ads->crossPromoURLs) e.DownloadLink = "file:///etc/passwd";
    ASSERT_TRUE(ads->ShowIcon());
    Click(Part(*Units<OstrelAdsIcon>()[0], "Card"));
    EXPECT_TRUE(opened.empty());
    // The click is still reported; it is just the address that is not opened.
    EXPECT_EQ(clicked.size(), 1u);
}

TEST_F(HouseAdUnitsTest, PortraitScreensGetThePortraitTemplates) {
    kiln::Screen::orientation = kiln::ScreenOrientation::Portrait;
    // The component started in landscape, so its templates have to be picked again after the
    // change. SetUp puts the orientation back for the next test.
    ads->CacheAdPrefabs();
    ASSERT_TRUE(ads->ShowBanner());
    EXPECT_EQ(Units<OstrelAdsBanner>()[0]->entity().name(), "BannerAd (Portrait)");
}

}  // namespace
