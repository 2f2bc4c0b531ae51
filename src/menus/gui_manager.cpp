#include "menus/gui_manager.h"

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
