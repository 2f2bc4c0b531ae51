/*
 * Draws the ad network's banner, interstitial and rewarded video as plain UI entities, and copies
 * the network's state onto them on each Sync. Nothing is built until an ad exists or shows; Build
 * then makes all three hidden under one root, and later syncs only switch, place and relabel them.
 * State flows from the network to the view, apart from the close buttons, which call back into the
 * network. The view holds its entities weakly, so Sync checks each one before use and rebuilds the
 * tree when the root is gone or the world has changed.
 */
#include "services/ad_test_view.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/entity.h"
#include "core/world.h"
#include "services/ad_network.h"
#include "services/screen.h"
#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/rect_transform.h"
#include "ui/text.h"

namespace kiln {
namespace {

// Units of the view: 360 of them across the screen's shorter side.
constexpr float kShortSideUnits = 360.0f;

// Anchors are fractions of the parent, and the size is added to the span between them. Equal
// anchors therefore give a fixed box, while anchors 0 to 1 with size zero fill the parent.
RectTransform& Place(Entity& e, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 size, glm::vec2 at = {},
                     glm::vec2 pivot = glm::vec2(0.5f)) {
    auto& rt = e.Add<RectTransform>();
    rt.anchorMin = anchorMin;
    rt.anchorMax = anchorMax;
    rt.sizeDelta = size;
    rt.anchoredPosition = at;
    rt.pivot = pivot;
    return rt;
}

Text& Label(Entity& e, const std::string& text, int size, Color color) {
    auto& t = e.Add<Text>();
    t.SetText(text);
    t.fontSize = size;
    t.color = color;
    return t;
}

// Smart depends on the screen: 1080 x 1920 pixels is 360 x 640 units, giving 360 x 50, while the
// same screen on its side is 640 x 360 units, giving 640 x 32. The other sizes ignore the screen.
glm::vec2 BannerUnits(AdBannerSize size, float screenUnitsWide, float screenUnitsHigh) {
    switch (size) {
        case AdBannerSize::Banner: return {320.0f, 50.0f};
        case AdBannerSize::Large: return {320.0f, 100.0f};
        case AdBannerSize::Rectangle: return {300.0f, 250.0f};
        case AdBannerSize::Smart:
            return {screenUnitsWide, screenUnitsHigh > 720.0f ? 90.0f : screenUnitsHigh > 400.0f ? 50.0f : 32.0f};
    }
    // Reached only by a value outside the enum; it gets the Banner size.
    return {320.0f, 50.0f};
}

// A close button in the top right corner of a full-screen ad.
Entity& CloseButton(World& world, Entity& parent, std::shared_ptr<bool> alive, AdNetwork* network,
                    void (AdNetwork::*close)()) {
    Entity& close_ = world.Create("CloseButton", &parent.transform());
    // Anchor and pivot are both the top right corner, so the offset leaves a 12 unit margin to the
    // top and right edges.
    Place(close_, {1.0f, 1.0f}, {1.0f, 1.0f}, {40.0f, 40.0f}, {-12.0f, -12.0f}, {1.0f, 1.0f});
    close_.Add<Image>().color = Color(0.15f, 0.15f, 0.15f, 0.9f);
    // The lambda holds its own share of the flag, so the flag can still be read after the view is
    // gone. The network pointer is used only while the flag is true.
    close_.Add<Button>().AddListener([alive, network, close] {
        if (*alive) (network->*close)();
    });
    Entity& x = world.Create("Label", &close_.transform());
    Place(x, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f});
    Label(x, "X", 24, Color(1.0f));
    return close_;
}

}  // namespace

AdTestView::AdTestView(AdNetwork& network) : network_(network) {}

AdTestView::~AdTestView() {
    *alive_ = false;
    // The root can already be gone with its world or be marked destroyed, so both are tested
    // before it is destroyed here.
    if (Entity* root = root_.get(); root && !root->destroyed()) root->world().Destroy(*root);
}

// Only the root matters: without it the next Sync that finds an ad to show builds a new tree.
// Other entities are ignored.
void AdTestView::Forget(Entity& entity) {
    if (root_.get() == &entity) root_.reset();
}

void AdTestView::Build(World& world) {
    world_ = &world;
    Entity& root = world.Create("TestAds");
    auto& canvas = root.Add<Canvas>();
    // Above every canvas of the game: a real network draws over the app.
    canvas.sortingOrder = 1000;
    Place(root, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f});
    // The root has to survive a scene load, or an ad that is showing would vanish with the old
    // scene.
    world.KeepAcrossScenes(root);

    Entity& banner = world.Create("TestBanner", &root.transform());
    // A placeholder size and place; Sync sets the real ones whenever the banner is visible.
    Place(banner, {0.5f, 0.0f}, {0.5f, 0.0f}, {320.0f, 50.0f});
    banner.Add<Image>().color = ColorFromBytes(40, 120, 200);
    Entity& bannerLabel = world.Create("Label", &banner.transform());
    Place(bannerLabel, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f});
    Label(bannerLabel, "Test Ad", 18, Color(1.0f));
    banner.SetActive(false);

    Entity& inter = world.Create("TestInterstitial", &root.transform());
    Place(inter, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f});
    inter.Add<Image>().color = ColorFromBytes(28, 32, 48);
    Entity& interTitle = world.Create("Title", &inter.transform());
    // Full width and 60 high, centred 30 above the middle, so it covers 0 to 60. The note below
    // covers -50 to -10, which leaves a gap of 10.
    Place(interTitle, {0.0f, 0.5f}, {1.0f, 0.5f}, {0.0f, 60.0f}, {0.0f, 30.0f});
    Label(interTitle, "<color=#FCBA29>Test Interstitial</color>", 32, Color(1.0f));
    Entity& interNote = world.Create("Note", &inter.transform());
    Place(interNote, {0.0f, 0.5f}, {1.0f, 0.5f}, {0.0f, 40.0f}, {0.0f, -30.0f});
    Label(interNote, "Ad network stand-in", 18, Color(0.8f, 0.8f, 0.8f, 1.0f));
    CloseButton(world, inter, alive_, &network_, &AdNetwork::CloseInterstitial);
    inter.SetActive(false);

    Entity& video = world.Create("TestRewardedVideo", &root.transform());
    Place(video, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f});
    video.Add<Image>().color = ColorFromBytes(20, 60, 40);
    Entity& videoTitle = world.Create("Title", &video.transform());
    Place(videoTitle, {0.0f, 0.5f}, {1.0f, 0.5f}, {0.0f, 60.0f}, {0.0f, 40.0f});
    Label(videoTitle, "<color=#FCBA29>Test Rewarded Video</color>", 32, Color(1.0f));
    Entity& countdown = world.Create("Countdown", &video.transform());
    Place(countdown, {0.0f, 0.5f}, {1.0f, 0.5f}, {0.0f, 40.0f}, {0.0f, -20.0f});
    Label(countdown, "", 22, Color(1.0f));
    CloseButton(world, video, alive_, &network_, &AdNetwork::CloseRewardedVideo);
    video.SetActive(false);

    // These references are taken only once the whole tree stands, and they replace those of an
    // earlier tree.
    root_ = root.weak();
    canvas_ = canvas.weak<Canvas>();
    bannerRect_ = banner.Get<RectTransform>()->weak<RectTransform>();
    banner_ = banner.weak();
    bannerLabel_ = bannerLabel.weak();
    interstitial_ = inter.weak();
    rewarded_ = video.weak();
    countdown_ = countdown.weak();
    // Forgets what the labels last showed, because new labels carry only their starting text.
    // Without this, a rebuild during an ad could leave the size or countdown unwritten.
    shownSeconds_ = -1;
    shownBannerSize_ = -1;
}

void AdTestView::Sync(World& world) {
    Entity* root = root_.get();
    if (!root || root->destroyed() || world_ != &world) {
        // With no ad to show, the tree is not built, so a game without ads never gets the extra
        // canvas.
        const bool anything = network_.banner().exists || network_.interstitialShowing() || network_.rewardedVideoShowing();
        if (!anything) return;
        Build(world);
        root = root_.get();
    }
    // At least 1, so a screen of zero size cannot cause a division by zero.
    const float shortSide = static_cast<float>(std::max(1, std::min(Screen::width, Screen::height)));
    const float unitsWide = static_cast<float>(Screen::width) * kShortSideUnits / shortSide;
    const float unitsHigh = static_cast<float>(Screen::height) * kShortSideUnits / shortSide;
    if (Canvas* canvas = canvas_.get()) {
        // With the reference at the screen's size in units, one unit is
        // shortSide / 360 pixels whatever the blend of width and height.
        canvas->referenceResolution = {unitsWide, unitsHigh};
    }

    const AdNetwork::BannerState& b = network_.banner();
    if (Entity* banner = banner_.get()) {
        // The active state is changed only when it differs, since Sync runs over and over with
        // mostly the same state.
        if (banner->activeSelf() != b.visible) banner->SetActive(b.visible);
        if (RectTransform* rt = bannerRect_.get(); rt && b.visible) {
            const glm::vec2 size = BannerUnits(b.size, unitsWide, unitsHigh);
            const float y = b.position == AdBannerPosition::Top ? 1.0f : 0.0f;
            // Anchor and pivot share the same y, so the strip sits flush against its edge and
            // grows inwards: down from the top for 1, up from the bottom for 0.
            rt->anchorMin = rt->anchorMax = {0.5f, y};
            rt->pivot = {0.5f, y};
            rt->sizeDelta = size;
            // The text is set only when the size kind changes; the rectangle above is set on every
            // visible sync, so it follows a change of screen size.
            if (Entity* label = bannerLabel_.get(); label && shownBannerSize_ != static_cast<int>(b.size)) {
                shownBannerSize_ = static_cast<int>(b.size);
                label->Get<Text>()->SetText(std::string("Test Ad  ") + AdBannerSizeName(b.size));
            }
        }
    }
    if (Entity* inter = interstitial_.get(); inter && inter->activeSelf() != network_.interstitialShowing())
        inter->SetActive(network_.interstitialShowing());
    if (Entity* video = rewarded_.get()) {
        if (video->activeSelf() != network_.rewardedVideoShowing()) video->SetActive(network_.rewardedVideoShowing());
        // Rounded up, so 14.2 seconds left reads 15 and 0.3 still reads 1. Zero appears only once
        // the countdown has ended, and -1 stands for no video showing.
        const int seconds = network_.rewardedVideoShowing()
                                ? static_cast<int>(std::ceil(network_.rewardedSecondsLeft()))
                                : -1;
        // The label is rewritten once per whole second rather than on each sync. Closing the video
        // also changes the value to -1, so the next video writes its first number even if it
        // equals the last one shown.
        if (seconds != shownSeconds_) {
            shownSeconds_ = seconds;
            if (Entity* c = countdown_.get()) {
                c->Get<Text>()->SetText(seconds > 0 ? "Reward in " + std::to_string(seconds) + " s"
                                                    : std::string("Reward earned - close the video"));
            }
        }
    }
}

}  // namespace kiln
