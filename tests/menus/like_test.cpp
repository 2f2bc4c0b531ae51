/*
 * Checks the stored page like, the buttons that react to it, and the link to the store page. The
 * record made in SetUp is the shared state: a test sets the like on it, and the buttons notice
 * while the world steps. Logged lines and opened addresses are caught by global hooks that
 * TearDown clears.
 */
#include <string>
#include <vector>

#include "core/entity.h"
#include "device/log.h"
#include "menus/fb_like_to_unlock.h"
#include "menus/like_us_button.h"
#include "menus/rate_manager.h"
#include "menus_fixture.h"
#include "services/open_url.h"
#include "ui/text.h"

namespace {

class LikeTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        record = &world.Create("FBLikeToUnlock").Add<FBLikeToUnlock>();
    }
    void TearDown() override {
        // Tests install hooks that capture their local vectors by reference. Left in place, a hook
        // would write to a vector that no longer exists.
        kiln::SetLogSink({});
        kiln::SetUrlRecorder({});
        MenusTest::TearDown();
    }
    LikeUsButton& NewButton(float velocity, bool useText) {
        auto& e = world.Create("LikeUs");
        auto& text = world.Create("Description", &e.transform()).Add<kiln::Text>();
        auto& b = e.Add<LikeUsButton>();
        b.descriptionText = text.weak<kiln::Text>();
        b.animationVelocity = velocity;
        b.useText = useText;
        return b;
    }
    float ScaleOf(LikeUsButton& b) { return b.descriptionText->transform().localScale().x; }
    FBLikeToUnlock* record = nullptr;
};

TEST_F(LikeTest, TheLikeRecordPersistsAndIsSingle) {
    EXPECT_FALSE(record->Liked());
    EXPECT_TRUE(record->entity().persistent());
    // A second record gives way by destroying its own entity, so instance goes on pointing at the
    // first.
    auto& second = world.Create("Another").Add<FBLikeToUnlock>();
    EXPECT_TRUE(second.entity().destroyed());
    EXPECT_EQ(FBLikeToUnlock::instance, record);

    record->SetPageLiked();
    EXPECT_TRUE(record->Liked());
    Restart();
    EXPECT_EQ(kiln::PreferenceStore::Current().GetInt("FACEBOOKLIKED"), 1);
    // The pointer is used again after Restart, which relies on the entity being persistent.
    EXPECT_TRUE(record->Liked());
}

TEST_F(LikeTest, EveryLikeButtonHidesOnTheFrameAfterTheLike) {
    LikeUsButton& a = NewButton(0.5f, false);
    // One button has the pulse and one has not, to show that hiding does not depend on useText.
    LikeUsButton& b = NewButton(0.5f, true);
    world.Step(0.02);
    EXPECT_TRUE(a.entity().activeSelf());
    record->SetPageLiked();
    world.Step(0.02);
    EXPECT_FALSE(a.entity().activeSelf());
    EXPECT_FALSE(b.entity().activeSelf());
}

TEST_F(LikeTest, TextPulsesByATenthAtTheGivenSpeed) {
    LikeUsButton& b = NewButton(0.5f, true);
    // 0.1 at 0.5 per second: 0.2 s down, 0.2 s up, then again.
    std::vector<std::pair<double, float>> expected = {{0.1, 0.95f}, {0.2, 0.9f}, {0.3, 0.95f}, {0.4, 1.0f},
                                                      {0.5, 0.95f}};
    double t = 0.0;
    for (auto [at, scale] : expected) {
        // The small margin absorbs rounding in the summed steps; without it, a sum just under the
        // target would cost one step too many.
        while (t < at - 1e-9) {
            world.Step(0.02);
            t += 0.02;
        }
        // One step changes the scale by 0.02 * 0.5 = 0.01, so the tolerance allows the pulse to be
        // one frame early or late.
        EXPECT_NEAR(ScaleOf(b), scale, 0.011f) << "at " << at;
    }
    NewButton(0.5f, false);
    LikeUsButton& still = NewButton(0.5f, false);
    Run(0.3);
    EXPECT_FLOAT_EQ(ScaleOf(still), 1.0f) << "no pulse without useText";
}

TEST_F(LikeTest, TraceLogsTheSecondsSinceTheLikeEveryTwoSeconds) {
    std::vector<std::string> lines;
    kiln::SetLogSink([&](kiln::LogLevel, std::string_view line) { lines.emplace_back(line); }, true);
    const int likedAt = record->GetCurrentTime() - 100;
    kiln::PreferenceStore::Current().SetInt("FACEBOOKLIKEDDATE", likedAt);
    // 4.1 s covers two intervals of two seconds, hence exactly two lines.
    Run(4.1);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NEAR(std::stod(lines[0]), 100.0, 5.0);
}

TEST_F(LikeTest, RateOpensTheAndroidStorePage) {
    std::vector<std::string> opened;
    kiln::SetUrlRecorder([&](const std::string& url) { opened.push_back(url); });
    auto& rate = world.Create("Rate").Add<RateManager>();
    // Both store addresses are filled in, so the test shows which one is picked and not just that
    // some address opens.
    rate.androidAppStoreUrl = "https://play.example.com/store/apps/details?id=com.ostrel.sandglide";
    rate.iOSAppStoreUrl = "itms-apps://apps.example.com/app/id1";
    rate.rateGame();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], rate.androidAppStoreUrl);
    EXPECT_EQ(RateManager::instance, &rate);
}

}  // namespace
