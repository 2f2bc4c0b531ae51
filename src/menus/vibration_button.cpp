/*
 * Keeps one process-wide vibration flag in step with a stored preference: the first frame reads
 * it, a toggle flips and saves it, and OnFrame picks the button's texture from it.
 */
#include "menus/vibration_button.h"

#include "core/entity.h"
#include "services/haptics.h"
#include "storage/preference_store.h"

void VibrationButton::OnCreate() { instance = this; }

void VibrationButton::OnDestroyed() {
    // A newer button may have taken over instance, so only its current holder clears it.
    if (instance == this) instance = nullptr;
}

void VibrationButton::OnFirstFrame() {
    if (kiln::Image* image = entity().Get<kiln::Image>()) buttonImage = image->weak<kiln::Image>();
    // A missing key reads as on.
    vibrationEnabled = kiln::PreferenceStore::Current().GetInt(SavedVibrationPrefKey, 1) != 0;
}

void VibrationButton::OnFrame() {
    kiln::Image* image = buttonImage.get();
    const size_t index = vibrationEnabled ? 0 : 1;
    // With too few sprites the image keeps its present texture.
    if (image && index < vibrationSprites.size()) image->texture = vibrationSprites[index];
}

void VibrationButton::ToggleVibrationMode() {
    vibrationEnabled = !vibrationEnabled;
    auto& prefs = kiln::PreferenceStore::Current();
    if (vibrationEnabled) {
        kiln::Haptics::Vibrate();
        prefs.SetInt(SavedVibrationPrefKey, 1);
    } else {
        prefs.SetInt(SavedVibrationPrefKey, 0);
    }
    prefs.Save();
}
