/*
 * Decides after each frame which interface layers are drawn. Resolve fills weak references to the
 * canvases, groups and player; OnAfterFrame then reads which panels are up, enables or disables
 * whole canvases, and fades single panels through their canvas groups. The one-more-chance panel
 * is the only one switched off and on, with chanceHeld_ remembering across frames that it was
 * hidden here. DrawnOnScreen answers from the same canvas and group states.
 */
#include "game/screen_layers.h"

#include "core/entity.h"
#include "core/world.h"
#include "framework/lumo_interface_controller.h"
#include "menus/game_menu.h"
#include "menus/gui_manager.h"
#include "menus/lumo_gameplay.h"
#include "menus/lumo_main_menu.h"
#include "race/ball_manager.h"
#include "ui/canvas.h"

namespace {

// Gives an empty reference when the entity or its canvas is not there, so the piece still counts
// as missing and is looked for again.
kiln::Weak<kiln::Canvas> CanvasNamed(kiln::World& world, const char* name) {
    kiln::Entity* e = world.FindByName(name);
    kiln::Canvas* c = e ? e->Get<kiln::Canvas>() : nullptr;
    return c ? c->weak<kiln::Canvas>() : kiln::Weak<kiln::Canvas>();
}

// Adds a canvas group to a panel that has none, so that Fade has something to act on.
kiln::Weak<kiln::CanvasGroup> GroupOn(const kiln::Weak<kiln::Entity>& panel) {
    kiln::Entity* e = panel.get();
    if (!e) return {};
    kiln::CanvasGroup* g = e->Get<kiln::CanvasGroup>();
    if (!g) g = &e->Add<kiln::CanvasGroup>();
    return g->weak<kiln::CanvasGroup>();
}

void Draw(const kiln::Weak<kiln::Canvas>& canvas, bool drawn) {
    kiln::Canvas* c = canvas.get();
    if (c && c->enabled() != drawn) c->SetEnabled(drawn);
}

// Alpha alone would leave an invisible panel that still takes clicks, so pointer blocking and
// interaction go with it. The values are written on each call, over whatever was set elsewhere.
void Fade(const kiln::Weak<kiln::CanvasGroup>& group, bool hidden) {
    if (kiln::CanvasGroup* g = group.get()) {
        g->alpha = hidden ? 0.0f : 1.0f;
        g->blocksRaycasts = !hidden;
        g->interactable = !hidden;
    }
}

bool Up(const kiln::Weak<kiln::Entity>& e) {
    const kiln::Entity* p = e.get();
    return p && p->activeInHierarchy();
}

}  // namespace

// Can be called again at any time: a reference that is already set is left alone, and a lookup
// that finds nothing leaves its reference empty for the next try.
void ScreenLayers::Resolve() {
    kiln::World& w = world();
    if (!raceHud_) raceHud_ = CanvasNamed(w, "RaceHud");
    if (!raceCanvas_) raceCanvas_ = CanvasNamed(w, "RaceCanvas");
    if (!interface_) interface_ = CanvasNamed(w, "Interface");
    // Hidden between menus, so not found by name: through the camera move that owns it.
    if (!menuButtons_ && GameMenu::instance) {
        kiln::Entity* buttons = GameMenu::instance->buttonsCompound.get();
        if (kiln::Canvas* c = buttons ? buttons->Get<kiln::Canvas>() : nullptr) menuButtons_ = c->weak<kiln::Canvas>();
    }
    if (!player_) {
        kiln::Entity* e = w.FindWithTag("Player");
        if (BallManager* bm = e ? e->Get<BallManager>() : nullptr) player_ = bm->weak<BallManager>();
    }
    const Lumo_InterfaceController* ui = Lumo_InterfaceController::Instance;
    const Lumo_GamePlay* flow = ui && ui->GamePlay ? ui->GamePlay->Get<Lumo_GamePlay>() : nullptr;
    if (flow && !lossDialogue_) lossDialogue_ = GroupOn(flow->GameLooseDialogue);
    if (flow && !rewardPanel_) rewardPanel_ = GroupOn(flow->RewardPanel);
    if (GUIManager* gui = GUIManager::instance; gui && !inGame_) inGame_ = GroupOn(gui->inGameGUI);
}

void ScreenLayers::OnAfterFrame() {
    const bool missing = !raceHud_ || !raceCanvas_ || !interface_ || !menuButtons_ || !player_ || !lossDialogue_ ||
                         !rewardPanel_ || !inGame_;
    // A piece the scene lacks is looked for now and then, not every frame.
    if (missing && --resolveWait_ <= 0) {
        // The counter starts at 0, so the first frame resolves at once. After that, while
        // something is missing, it counts down from 30 and tries again on the 30th frame.
        resolveWait_ = kResolveEveryFrames;
        Resolve();
    }
    const Lumo_InterfaceController* ui = Lumo_InterfaceController::Instance;
    kiln::Entity* racePanel = ui ? ui->GamePlay.get() : nullptr;
    const Lumo_GamePlay* flow = racePanel ? racePanel->Get<Lumo_GamePlay>() : nullptr;
    GUIManager* gui = GUIManager::instance;

    const bool templateScreen = gui && (Up(gui->shopGUI) || Up(gui->mainMenuGUI));
    // Without the framework's panels (a bare race) the race is all there is.
    const bool raceUp = (!ui || (racePanel && racePanel->activeInHierarchy())) && !templateScreen;
    Draw(raceHud_, raceUp);
    Draw(raceCanvas_, raceUp);
    Draw(interface_, !templateScreen);
    // The menu's settings and exit boxes are the screen while they are open.
    const Lumo_MainMenu* menu = Lumo_MainMenu::instance;
    Draw(menuButtons_, !(menu && (Up(menu->SettingsScreen) || Up(menu->ExitScreen))));

    kiln::Entity* chance = gui ? gui->oneMoreChanceGUI.get() : nullptr;
    // flow is taken from racePanel, so a non-null flow means racePanel can be used without a test
    // of its own.
    const bool reviveOffered = flow && racePanel->activeInHierarchy() && Up(flow->ReviveButton);
    const BallManager* player = player_.get();
    if (chance && chance->activeSelf() && reviveOffered) {
        // The flag records that the panel had been asked for and was hidden here. Without it, the
        // end of the revive offer would open a panel that nobody had shown.
        chance->SetActive(false);
        chanceHeld_ = true;
    } else if (chanceHeld_ && !reviveOffered) {
        // Cleared before the player is looked at, so a revive drops the held panel for good
        // instead of showing it at some later crash.
        chanceHeld_ = false;
        // A revived racer races on: the chance is not needed any more.
        if (chance && player && player->dead) chance->SetActive(true);
    }
    // Read after the panel may have been hidden or given back above, so the fades below match what
    // is drawn this very frame.
    const bool chanceUp = chance && chance->activeInHierarchy();
    Fade(lossDialogue_, chanceUp);
    Fade(rewardPanel_, chanceUp);
    // The framework's pause covers the race, and a crash ends it for now: the
    // race's own buttons and score wait under them.
    Fade(inGame_, (flow && (Up(flow->PauseDialogue) || Up(flow->GameLooseDialogue))) || reviveOffered || chanceUp);
}

void InstallScreenLayers(kiln::World& world) { world.Create("ScreenLayers").Add<ScreenLayers>(); }

// Walks from the entity itself up to the root; one disabled canvas or one enabled group at alpha 0
// on the way is enough for false. Alphas are not multiplied, and position or being covered by
// something else does not count.
bool DrawnOnScreen(const kiln::Entity& e) {
    if (!e.activeInHierarchy()) return false;
    for (const kiln::Transform* t = &e.transform(); t; t = t->parent()) {
        const kiln::Entity& at = t->entity();
        if (const kiln::Canvas* c = at.Get<kiln::Canvas>(); c && !c->enabled()) return false;
        if (const kiln::CanvasGroup* g = at.Get<kiln::CanvasGroup>(); g && g->enabled() && g->alpha <= 0.0f) return false;
    }
    return true;
}
