/*
 * Builds the loading screen: the title, a bar with a horizontal fill that starts empty, and a
 * round icon whose ring a small component sweeps every frame. At the end the bar, its fill and the
 * icon are handed to the loading controller as weak references, so they have to exist before that
 * block.
 */
#include "game/loading_scene.h"

#include <cmath>

#include "framework/game_manager.h"
#include "framework/lumo_loading_screen.h"
#include "game/sounds/audio_controller_template.h"
#include "menus/ui_build.h"

using namespace ui_build;

namespace {

const kiln::Color kGold = kiln::ColorFromBytes(252, 186, 41);

// Sweeps the icon's ring round once a second and a bit, in real time, so it
// turns also while the game's time is slowed.
class LoadingIconSweep : public kiln::Component {
public:
    kiln::Weak<kiln::Image> ring;

    void OnFrame() override {
        if (kiln::Image* r = ring.get()) {
            // fmod keeps the fraction of the current turn: at 10.5 s, 10.5 * 0.8 = 8.4 fills 0.4
            // of the ring. One turn takes 1 / 0.8 = 1.25 s.
            r->SetFillAmount(static_cast<float>(std::fmod(world().time().unscaledTime * 0.8, 1.0)));
        }
    }
};

}  // namespace

void BuildLoadingScene(kiln::World& world) {
    GameManager::Instance();
    // The music switch to the race needs the controller; it outlives the scene.
    if (!GameManager::Instance().IsSFXControllerAvailable()) SpawnAudioController(world);

    kiln::Entity& root = SkyScreen(world, "LoadingScreen");
    // The tag's FC, BA and 29 are 252, 186 and 41, the same gold as kGold, so change both
    // together.
    TextAt(world, root, "Title", 140, "<color=#FCBA29>SANDGLIDE</color>", {0.5f, 0.5f},
           {1000.0f, 180.0f}, {0.0f, 160.0f});
    // Clear of the banner strip at the bottom.
    TextAt(world, root, "Studio", 36, "a Wendlow game", {0.5f, 0.0f}, {800.0f, 60.0f}, {0.0f, 190.0f});

    kiln::Entity& bar = world.Create("LoadingBar", &root.transform());
    At(bar, {0.5f, 0.5f}, {900.0f, 48.0f}, {0.0f, -110.0f});
    Picture(bar, "ui_bar", kiln::Color(0.0f, 0.0f, 0.0f, 0.45f));
    kiln::Entity& fill = world.Create("LoadingBarFill", &bar.transform());
    Fill(fill);
    auto& fillImage = Picture(fill, "ui_bar", kGold);
    fillImage.fillMethod = kiln::FillMethod::Horizontal;
    fillImage.SetFillAmount(0.0f);
    TextAt(world, bar, "LoadingText", 40, "LOADING", {0.5f, 1.0f}, {600.0f, 60.0f}, {0.0f, 50.0f});

    kiln::Entity& icon = world.Create("LoadingIcon", &root.transform());
    At(icon, {0.5f, 0.5f}, {170.0f, 170.0f}, {0.0f, -130.0f});
    auto& ringImage = Picture(icon, "ui_button_round", kGold);
    ringImage.fillMethod = kiln::FillMethod::Radial;
    // At 120 units inside the 170 unit icon, the ball leaves a rim of 25 where the ring's sweep
    // shows.
    kiln::Entity& ball = world.Create("LoadingBall", &icon.transform());
    At(ball, {0.5f, 0.5f}, {120.0f, 120.0f});
    Picture(ball, "ball_player", kiln::Color(1.0f));
    icon.Add<LoadingIconSweep>().ring = ringImage.weak<kiln::Image>();

    auto& loading = root.Add<Lumo_LoadingScreen>();
    loading.LoadingType = Lumo_LoadingScreen::LoadingTypes::Bar;
    loading.LoadingBar = bar.weak();
    loading.LoadingBarFill = fillImage.weak<kiln::Image>();
    loading.LoadingIcon = icon.weak();
}
