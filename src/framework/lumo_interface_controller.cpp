/*
 * Switches between the menu, player selection and gameplay panels. The Start and Reload calls
 * choose a pair to hide and show, and TogglePanels hands it to the fade system, or swaps at once
 * when fading is off or no live fade system exists.
 */
#include "framework/lumo_interface_controller.h"

#include "core/entity.h"
#include "core/world.h"
#include "framework/fade_system.h"
#include "framework/lumo_settings.h"

using Ostrel::Lumo::Scenes;

void Lumo_InterfaceController::OnCreate() {
    // A second controller leaves the panels and Instance to the live one.
    if (Instance && Instance != this && !Instance->destroyed()) return;
    if (!DontOverrideActivation) {
        if (kiln::Entity* e = MainMenu.get()) e->SetActive(true);
        if (kiln::Entity* e = PlayerSelection.get()) e->SetActive(false);
        if (kiln::Entity* e = GamePlay.get()) e->SetActive(false);
    }
    Instance = this;
}

void Lumo_InterfaceController::OnDestroyed() {
    if (Instance == this) Instance = nullptr;
}

void Lumo_InterfaceController::TogglePanels(kiln::Entity* hide, kiln::Entity* show) {
    // Restored before the swap on both paths, so a panel opened from a paused game does not stay
    // slowed.
    if (kiln::World* world = kiln::World::Current()) world->time().timeScale = LumoSettings::GetDefaultTimeScale();
    if (LumoSettings::EnableFadeTransition() && FadeSystem::Instance && !FadeSystem::Instance->destroyed()) {
        FadeSystem::Instance->LoadScene(hide, show);
        return;
    }
    if (hide) hide->SetActive(false);
    if (show) show->SetActive(true);
}

void Lumo_InterfaceController::StartMainMenu(Scenes scene) {
    // Only these two scenes have a panel to leave; other values do nothing.
    if (scene == Scenes::GamePlay) {
        TogglePanels(GamePlay.get(), MainMenu.get());
    } else if (scene == Scenes::PlayerSelection) {
        TogglePanels(PlayerSelection.get(), MainMenu.get());
    }
}

void Lumo_InterfaceController::StartPlayerSelection() { TogglePanels(MainMenu.get(), PlayerSelection.get()); }

void Lumo_InterfaceController::StartGamePlay() { TogglePanels(MainMenu.get(), GamePlay.get()); }

// The same panel is hidden and then shown, so it ends active after being switched off and on; this
// relies on hiding coming first.
void Lumo_InterfaceController::ReloadGamePlay() { TogglePanels(GamePlay.get(), GamePlay.get()); }
