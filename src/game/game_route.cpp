/*
 * Drives a whole session in one world: the constructor seeds it and loads the splash scene, and
 * AfterFrame then does the rest once per frame. It binds each newly loaded racer, reports a race
 * once when it settles, and clicks the menus if asked to.
 */
#include "game/game_route.h"

#include "core/entity.h"
#include "framework/fade_system.h"
#include "framework/game_manager.h"
#include "game/autoplay_policy.h"
#include "game/menu_scene.h"
#include "mediation/consent_dialogue.h"
#include "menus/lumo_gameplay.h"
#include "menus/lumo_main_menu.h"
#include "race/ball_manager.h"
#include "ui/button.h"
#include "ui/toggle.h"

namespace {

// Seconds of real time a settled dialogue stays before autoplay leaves it.
constexpr double kDialogueSeconds = 1.0;

// True only in "GamePlay" with no fade running; a missing fade system counts as not fading.
bool Settled(kiln::World& world) {
    const FadeSystem* fade = FadeSystem::Instance;
    return !(fade && fade->fading()) && world.activeScene() == "GamePlay";
}

// Clicks the first button of that name and stops; no match does nothing.
void ClickNamed(kiln::World& world, std::string_view name) {
    for (kiln::Button* b : world.FindAll<kiln::Button>()) {
        if (b->entity().name() == name) {
            b->Click();
            return;
        }
    }
}

}  // namespace

GameRoute::GameRoute(uint64_t seed) {
    world_.random().Seed(seed);
    RegisterGameScenes(world_);
    world_.LoadSceneNow("SplashScreen");
}

// The weak handle empties when a reload destroys the racer, and the next one found is then bound
// with a fresh tally. The racer keeps a raw pointer to tally_, so the route must outlive it.
void GameRoute::BindPlayer() {
    if (player_.get()) return;
    kiln::Entity* e = world_.FindWithTag("Player");
    BallManager* bm = e ? e->Get<BallManager>() : nullptr;
    if (!bm) return;
    player_ = bm->weak<BallManager>();
    tally_ = RaceTally{};
    reported_ = false;
    bm->tally = &tally_;
    if (raceAutoplay_) {
        auto& policy = bm->entity().Add<AutoplayPolicy>();
        bm->touchSource = &policy;
    } else {
        bm->touchSource = touchSource_;
    }
}

void GameRoute::AfterFrame() {
    BindPlayer();
    Lumo_GamePlay* gp = Lumo_GamePlay::instance;
    if (gp && gp->settled() && !reported_) {
        // Raised before the callback and cleared only by BindPlayer, so each race counts once.
        reported_ = true;
        ++racesSettled_;
        settledAt_ = world_.time().unscaledTime;
        if (onRaceSettled) onRaceSettled(*this);
    }
    if (menuAutoplay_) DriveMenus();
}

void GameRoute::AnswerConsent() {
    for (ConsentDialogue* dialog : world_.FindAll<ConsentDialogue>()) {
        if (kiln::Toggle* policy = dialog->PrivacyToggle.get()) policy->SetIsOn(true);
        if (kiln::Button* accept = dialog->AcceptButton.get()) accept->Click();
    }
}

void GameRoute::DriveMenus() {
    // The consent dialog holds the start-up until it is answered.
    AnswerConsent();
    if (!Settled(world_)) return;
    Lumo_MainMenu* menu = Lumo_MainMenu::instance;
    if (menu && menu->isActiveAndEnabled()) {
        // With a limit of 3, the menu is left alone after the third settled race.
        if (raceLimit_ > 0 && racesSettled_ >= raceLimit_) return;
        raceStartedAt_ = world_.time().time;
        ClickNamed(world_, "Play");
        return;
    }
    Lumo_GamePlay* gp = Lumo_GamePlay::instance;
    // Unscaled time keeps this wait running even if game time is slowed or stopped.
    if (!gp || !gp->settled() || world_.time().unscaledTime < settledAt_ + kDialogueSeconds) return;
    ClickNamed(world_, std::string_view(gp->outcome()) == "win" ? "WinMenu" : "LossMenu");
}
