/*
 * Runs the pause panel by way of the world's time scale: opening sets it to 0, and closing or
 * going home sets it back to 1. The sound button flips a flag shared through SoundsManager, and
 * OnFrame carries that flag over to the button's image.
 */
#include "menus/pause_gui.h"

#include "core/entity.h"
#include "core/world.h"
#include "menus/sounds_manager.h"
#include "ui/button.h"
#include "ui/image.h"

void ShowSoundState(const kiln::Weak<kiln::Button>& button, const std::string& on, const std::string& off) {
    kiln::Button* b = button.get();
    kiln::Image* img = b ? b->entity().Get<kiln::Image>() : nullptr;
    if (!img) return;
    const std::string& want = SoundsManager::audioEnabled ? on : off;
    if (img->texture != want) img->texture = want;
}

void PauseGUI::Activate() {
    timeScaleBeforePause = world().time().timeScale;
    world().time().timeScale = 0.0f;
    entity().SetActive(true);
}

void PauseGUI::Deactivate() {
    // Always back to full speed, whatever the scale was before the pause.
    world().time().timeScale = 1.0f;
    entity().SetActive(false);
}

void PauseGUI::OnFrame() { ShowSoundState(soundButton, soundEnabledImage, soundDisabledImage); }

void PauseGUI::OnCloseButtonClick() { Deactivate(); }

void PauseGUI::onHomeButtonClick() {
    kiln::World& w = world();
    // Closes first, so the time scale is already 1 when the scene is loaded again.
    Deactivate();
    if (!w.activeScene().empty()) w.LoadScene(w.activeScene());
}

void PauseGUI::OnSoundButtonClick() { SoundsManager::audioEnabled = !SoundsManager::audioEnabled; }
