/*
 * Shows and hides the race scene's panels through one shared instance. Plain panels just have
 * their entity switched, and a link whose entity is gone is skipped. The tutorial and pause panels
 * open through their own Activate instead, while the main menu and the shop also change state
 * outside their panel.
 */
#include "menus/gui_manager.h"

#include "core/world.h"
#include "menus/pause_gui.h"
#include "menus/shop_gui.h"
#include "menus/tutorial_gui.h"
#include "race/pemble_game_manager.h"

namespace {
void Show(const kiln::Weak<kiln::Entity>& panel, bool shown) {
    if (kiln::Entity* e = panel.get()) e->SetActive(shown);
}
}  // namespace

void GUIManager::OnCreate() {
    instance = this;
}

void GUIManager::OnDestroyed() {
    // Another manager may have taken over the pointer by now, so it is cleared only by its current
    // holder.
    if (instance == this) instance = nullptr;
}

void GUIManager::ShowInGameGUI() {
    Show(inGameGUI, true);
}
void GUIManager::HideInGameGUI() {
    Show(inGameGUI, false);
}
void GUIManager::ShowGameOverGUI() {
    Show(gameOverGUI, true);
}
void GUIManager::HideGameOverGUI() {
    Show(gameOverGUI, false);
}
void GUIManager::ShowOneMoreChanceGUI() {
    Show(oneMoreChanceGUI, true);
}
void GUIManager::HideOneMoreChanceGUI() {
    Show(oneMoreChanceGUI, false);
}

void GUIManager::ShowMainMenuGUI() {
    if (PembleGameManager::instance)
        PembleGameManager::instance->gameState = PembleGameManager::GameState::menu;
    Show(mainMenuGUI, true);
}

void GUIManager::ShowTutorialGUI() {
    if (kiln::Entity* e = tutorialGUI.get())
        if (auto* t = e->Get<TutorialGUI>()) t->Activate();
}
void GUIManager::HideTutorialGUI() {
    // Does not depend on the panel link, so game time returns to normal speed even when the panel
    // is gone.
    world().time().timeScale = 1.0f;
    Show(tutorialGUI, false);
}
void GUIManager::ShowPauseGUI() {
    if (kiln::Entity* e = pauseGUI.get())
        if (auto* p = e->Get<PauseGUI>()) p->Activate();
}
void GUIManager::ShowShopGUI() {
    Show(shopGUI, true);
    ShopGUI::SetShopRunning(true);
}
