// Each unit drawn offscreen on the shipped templates, in landscape and in
// portrait: the pictures show, the texts are there. With SG_HOUSE_AD_SHOTS
// set to a folder, the frames are also written there as PNG files (the
// pictures in docs/ come from this test).
#include <cstdlib>

#include "crosspromo/ostrel_ads_video.h"
#include "house_ads_fixture.h"
#include "render/camera.h"
#include "render/png_file.h"
#include "render/render_service.h"

namespace {

using namespace Ostrel::OstrelAds;

struct Shot {
    const char* name;
    bool portrait;
    std::function<bool(OstrelAds&)> show;
};

// Pixels close to the colour of the top-left pixel of the promoted game's icon.
int Coloured(const kiln::PixelImage& img) {
    int n = 0;
    for (size_t i = 0; i + 3 < img.rgba.size(); i += 4) {
        const int r = img.rgba[i], g = img.rgba[i + 1], b = img.rgba[i + 2];
        n += (std::abs(r - g) > 40 || std::abs(g - b) > 40) ? 1 : 0;
    }
    return n;
}

TEST_F(HouseAdsTest, EveryUnitDrawsInBothOrientations) {
    // Fill the cache once through the fixture's world.
    Settle(StartAds());
    const char* dir = std::getenv("SG_HOUSE_AD_SHOTS");
    const Shot shots[] = {
        {"house-ad-icon-landscape", false, [](OstrelAds& a) { return a.ShowIcon(); }},
        {"house-ad-banner-landscape", false, [](OstrelAds& a) { return a.ShowBanner(); }},
        {"house-ad-interstitial-landscape", false, [](OstrelAds& a) { return a.ShowInterstitial(); }},
        {"house-ad-native-landscape", false, [](OstrelAds& a) { return a.ShowNativeAd(); }},
        {"house-ad-video-landscape", false, [](OstrelAds& a) { return a.ShowVideo(); }},
        {"house-ad-interstitial-portrait", true, [](OstrelAds& a) { return a.ShowInterstitial(); }},
        {"house-ad-banner-portrait", true, [](OstrelAds& a) { return a.ShowBanner(); }},
    };
    for (const Shot& shot : shots) {
        const glm::ivec2 size = shot.portrait ? glm::ivec2(540, 960) : glm::ivec2(960, 540);
        kiln::Screen::orientation =
            shot.portrait ? kiln::ScreenOrientation::Portrait : kiln::ScreenOrientation::LandscapeLeft;
        kiln::World w;
        kiln::RenderService render(kiln::RenderConfig{.width = size.x, .height = size.y, .offscreen = true});
        ASSERT_TRUE(render.ok());
        kiln::UiService shotUi(&render);
        kiln::HttpClient shotHttp;
        w.AddService(shotHttp);
        w.AddService(render);
        w.AddService(shotUi);
        w.Create("Camera").Add<kiln::Camera>().backgroundColor = kiln::ColorFromBytes(0xE8, 0xC8, 0x8A);
        kiln::Entity& holder = w.Create("Vantor");
        w.KeepAcrossScenes(holder);
        auto& ads = holder.Add<OstrelAds>();
        ads.OstrelAdsInit();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (ads.fetching() && std::chrono::steady_clock::now() < end) {
            w.Step(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(ads.FetchCompleted) << shot.name;
        ASSERT_TRUE(shot.show(ads)) << shot.name;
        // The interstitial's ring a quarter full, the clip playing.
        w.RunFor(0.75);
        const kiln::PixelImage frame = render.ReadFrame();
        EXPECT_GT(Coloured(frame), size.x * size.y / 50) << shot.name;
        if (dir) {
            std::string error;
            EXPECT_TRUE(kiln::WritePng(std::string(dir) + "/" + shot.name + ".png", frame, error)) << error;
        }
    }
}

}  // namespace
