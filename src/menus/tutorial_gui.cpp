/*
 * Shows and hides the how-to-play panel by changing the world's time scale together with the
 * entity's active flag. The shown mark is stored on opening, not on closing, so
 * ShowIfNeverAppeared opens the panel only while that mark is missing or 0.
 */
#include "menus/tutorial_gui.h"

#include "core/entity.h"
#include "core/world.h"
#include "menus/pause_gui.h"
#include "menus/sounds_manager.h"
#include "storage/preference_store.h"

void TutorialGUI::Activate() {
    kiln::PreferenceStore::Current().SetInt(tutorialShownPrefKey, 1);
    world().time().timeScale = 0.0f;
    entity().SetActive(true);
}

void TutorialGUI::Deactivate() {
    world().time().timeScale = 1.0f;
    entity().SetActive(false);
}

void TutorialGUI::ShowIfNeverAppeared() {
    if (!tutorialShown()) Activate();
}

bool TutorialGUI::tutorialShown() const { return kiln::PreferenceStore::Current().GetInt(tutorialShownPrefKey, 0) != 0; }

void TutorialGUI::OnFrame() { ShowSoundState(soundButton, soundEnabledImage, soundDisabledImage); }

void TutorialGUI::OnCloseButtonClick() {
    if (SoundsManager::instance) SoundsManager::instance->PlayMenuButtonSound();
    Deactivate();
}

void TutorialGUI::onHomeButtonClick() {
    kiln::World& w = world();
    // An empty scene name skips the reload, but the panel still closes and time runs again.
    if (!w.activeScene().empty()) w.LoadScene(w.activeScene());
    Deactivate();
}

void TutorialGUI::OnSoundButtonClick() { SoundsManager::audioEnabled = !SoundsManager::audioEnabled; }
