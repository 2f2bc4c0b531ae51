// The consent dialog and the test ads over the race, rendered offscreen in
// landscape and portrait, checked by their pixels. With SG_SHOT_DIR set the
// frames are also written there as PNG files (the pictures in docs/).
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "core/world.h"
#include "framework/game_manager.h"
#include "framework/save_data.h"
#include "game/ad_services.h"
#include "game/baked/shipped_art.h"
#include "game/program_options.h"
#include "game/window_content.h"
#include "input/input.h"
#include "input/scripted_input.h"
#include "mediation/vantor.h"
#include "mediation/vantor_privacy_consent.h"
#include "mediation/vantor_settings.h"
#include "render/render_service.h"
#include "render/texture_registry.h"
#include "services/analytics.h"
#include "storage/data_folder.h"
#include "storage/preference_store.h"
#include "support/temp_folder.h"
#include "ui/rect_transform.h"
#include "ui/ui_service.h"

namespace {

// Each test builds a fixed-seed autoplay race with Start, steps it frame by frame until the
// mediation reaches the state it wants, then compares pixels read back from the renderer with
// expected colours. The fixture owns the renderer, the UI and the scripted input, while the world
// inside the window content only has them registered as services. Start must therefore run before
// the other helpers, and teardown has to undo the registrations. Times passed to the helpers are
// game time, not wall-clock time.
constexpr double kFrame = 1.0 / 60.0;

struct Rgb {
    int r, g, b;
};

class AdsOnScreen : public ::testing::Test {
protected:
    // Tears down in dependency order: the ads go first because they were given the world and the
    // UI, then the services leave the world before the content that owns it is destroyed. The UI
    // goes before the renderer it points to. Content is still null if Start stopped at its
    // renderer check, hence the guard.
    ~AdsOnScreen() override {
        if (ads) ads.reset();
        if (content) {
            content->world().RemoveService(*render);
            content->world().RemoveService(*ui);
            content->world().RemoveService(script);
        }
        content.reset();
        ui.reset();
        render.reset();
        GameManager::ResetForTests();
        SaveData::Instance.reset();
        kiln::Analytics::Reset();
        kiln::Input::Reset();
        kiln::PreferenceStore::ResetCurrent();
        kiln::SetPersistentDataPath("");
        VantorSettings::ResetForTests();
    }

    // The race in an offscreen output of w x h; answered: a player who once consented.
    void Start(int w, int h, bool answered) {
        kiln::SetPersistentDataPath(data.path());
        kiln::PreferenceStore::ResetCurrent();
        // Written before the ads start, so they find the answer; otherwise the key stays absent,
        // which is the never-answered case.
        if (answered) kiln::PreferenceStore::Current().SetInt("ConsentGiven", 1);
        VantorSettings::ResetForTests();
        VantorSettings::Instance().RegionServiceURL = "http://127.0.0.1:1";  // a failed check, at once
        GameManager::ResetForTests();
        SaveData::Instance.reset();
        kiln::Analytics::Reset();
        render = std::make_unique<kiln::RenderService>(kiln::RenderConfig{.width = w, .height = h, .offscreen = true});
        ASSERT_TRUE(render->ok()) << render->error();
        RegisterShippedArt(kiln::TextureRegistry::Shared());
        kiln::Input::Reset();
        ProgramOptions options;
        options.race = true;
        options.autoplay = true;
        options.seed = 7;
        content = MakeWindowContent(options);
        kiln::World& world = content->world();
        ui = std::make_unique<kiln::UiService>(render.get());
        world.AddService(script);
        world.AddService(*ui);
        world.AddService(*render);
        ads = std::make_unique<AdServices>(world, ui.get());
        world.Step(kFrame);
        content->Start();
        ads->Start();
    }
    kiln::World& world() { return content->world(); }
    // Tests the condition before each step, so a state already reached costs no frame, and once
    // more after the last one. The default of 10 seconds is about 600 frames.
    bool RunUntil(const std::function<bool()>& done, double seconds = 10.0) {
        for (double t = 0; t < seconds; t += kFrame) {
            if (done()) return true;
            world().Step(kFrame);
            content->AfterFrame();
        }
        return done();
    }
    // The condition never holds, so the full time is played and the result carries no meaning.
    void Run(double seconds) {
        RunUntil([] { return false; }, seconds);
    }
    // The last frame's pixel at x, y from the top left.
    Rgb Pixel(int x, int y) const {
        // Fetches the whole frame on each call. Rows run from the top with four bytes per pixel,
        // alpha being dropped: x 20, y 710 at width 1280 gives (710 * 1280 + 20) * 4 = 3635280.
        // The point must lie inside the frame.
        const kiln::PixelImage frame = render->ReadFrame();
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(frame.width) + static_cast<size_t>(x)) * 4;
        return {frame.rgba[i], frame.rgba[i + 1], frame.rgba[i + 2]};
    }
    // The tolerance applies to each channel separately: by default an expected 120 accepts 108 to
    // 132.
    static bool Near(Rgb a, Rgb b, int tolerance = 12) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }
    // Does nothing when the variable is unset or empty. Otherwise the picture is taken by the
    // extra step, so the game moves on one frame.
    void Shot(const std::string& name) {
        const char* dir = std::getenv("SG_SHOT_DIR");
        if (!dir || !*dir) return;
        render->RequestScreenshot(std::string(dir) + "/" + name);
        world().Step(kFrame);
        EXPECT_TRUE(render->screenshotWritten()) << name;
    }
    // The rectangle holds x, y, width and height, so the press lands at its centre. Press and
    // release get a frame each, so that the UI sees both; the element must already have been laid
    // out.
    void TapAt(kiln::Entity& e) {
        const glm::vec4 r = e.Get<kiln::RectTransform>()->screenRect;
        script.Press({r.x + r.z / 2, r.y + r.w / 2});
        world().Step(kFrame);
        script.Release();
        world().Step(kFrame);
    }

    TempFolder data;
    std::unique_ptr<kiln::RenderService> render;
    std::unique_ptr<WindowContent> content;
    kiln::ScriptedInput script;
    std::unique_ptr<kiln::UiService> ui;
    std::unique_ptr<AdServices> ads;
};

const Rgb kPaper{250, 247, 238};

// The name serves twice: as the test's suffix and inside the expected dialog object name, so it
// must match that object's spelling.
struct Orientation {
    const char* name;
    int w, h;
};

class ConsentOnScreen : public AdsOnScreen, public ::testing::WithParamInterface<Orientation> {};

TEST_P(ConsentOnScreen, ANeverAnsweredPlayerWhoseCheckFailedSeesTheDialogOverTheRace) {
    const Orientation& o = GetParam();
    Start(o.w, o.h, false);
    // The wrapper and its privacy part may not exist in the first frames, so both are checked for
    // null before the flag is read.
    ASSERT_TRUE(RunUntil([] {
        const Vantor_PrivacyConsent* p = Vantor::Instance ? Vantor::Instance->_Privacy.get() : nullptr;
        return p && p->regionChecked();
    }));
    Run(0.2);
    Vantor_PrivacyConsent& privacy = *Vantor::Instance->_Privacy;
    ASSERT_TRUE(privacy.ConsentDialogue->activeSelf());
    EXPECT_EQ(privacy.ConsentDialogue->name(), std::string("Consent-Dialogue (") + o.name + ")");
    // Samples slightly below the centre: (640, 378) in landscape, (360, 672) in portrait.
    EXPECT_TRUE(Near(Pixel(o.w / 2, o.h / 2 + o.h / 40), kPaper)) << "the panel in the middle";
    const Rgb corner = Pixel(4, o.h - 4);
    EXPECT_LT(corner.r + corner.g + corner.b, 3 * 140) << "the race behind is shaded";
    Shot(std::string("consent-") + (o.w > o.h ? "landscape" : "portrait") + ".png");
    EXPECT_FALSE(Vantor::Instance->IsInitialized) << "no ads before the answer";
}

INSTANTIATE_TEST_SUITE_P(AdsOnScreen, ConsentOnScreen,
                         ::testing::Values(Orientation{"Landscape", 1280, 720}, Orientation{"Portrait", 720, 1280}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsOnScreen, TheMediatedBannerShowsAtTheBottomOnceConsentIsSettled) {
    Start(1280, 720, true);
    ASSERT_TRUE(RunUntil([this] { return ads->network().banner().visible; }));
    Run(2.0);
    const Rgb blue{40, 120, 200};
    EXPECT_TRUE(Near(Pixel(20, 720 - 10), blue)) << "the strip at the bottom";
    EXPECT_TRUE(Near(Pixel(1260, 720 - 10), blue)) << "smart: the whole width";
    // A 64-pixel strip starts at row 656, so row 640 lies just above it, while row 710 is inside.
    EXPECT_FALSE(Near(Pixel(640, 720 - 80), blue)) << "64 pixels high";
    Shot("test-banner.png");
}

TEST_F(AdsOnScreen, AnInterstitialCoversTheRaceUntilItsCloseButtonIsPressed) {
    Start(1280, 720, true);
    Vantor& vantor = *Vantor::Instance;
    ASSERT_TRUE(RunUntil([&vantor] { return vantor.isInterstitialLoaded; }));
    Run(1.5);
    ASSERT_TRUE(vantor.ShowInterstitial());
    Run(0.1);
    const Rgb backdrop{28, 32, 48};
    EXPECT_TRUE(Near(Pixel(100, 600), backdrop));
    EXPECT_TRUE(Near(Pixel(1180, 100), backdrop));
    Shot("test-interstitial.png");
    kiln::Entity* close = nullptr;
    // Searches only the direct children, and needs the interstitial to be up, since the lookup
    // result is used at once.
    for (kiln::Transform* t : world().FindByName("TestInterstitial")->transform().children())
        if (t->entity().name() == "CloseButton") close = &t->entity();
    ASSERT_NE(close, nullptr);
    TapAt(*close);
    Run(0.1);
    EXPECT_FALSE(ads->network().interstitialShowing());
    // The same point matched the backdrop earlier, so a mismatch now shows that the cover has
    // gone.
    EXPECT_FALSE(Near(Pixel(100, 600), backdrop));
}

TEST_F(AdsOnScreen, ARewardedVideoCountsDownToItsReward) {
    Start(720, 1280, true);
    Vantor& vantor = *Vantor::Instance;
    ASSERT_TRUE(RunUntil([&vantor] { return vantor.IsRewardedVideoAvailable(); }));
    vantor.ShowRewardedVideo();
    Run(1.0);
    EXPECT_TRUE(Near(Pixel(100, 1100), Rgb{20, 60, 40}));
    Shot("test-rewarded-video.png");
}

}  // namespace
