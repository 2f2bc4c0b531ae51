/*
 * Lets the player try out sound and haptics settings, then either stores them or puts the old
 * state back. Enabling the panel starts a preview in which the sound toggle reaches only the audio
 * controller, and SaveSettings or DiscardPreview ends it. The leaderboard component at the end
 * keeps a single instance across scenes and opens the list with the ids it copied on creation.
 */
#include "menus/lumo_game_settings.h"

#include "core/entity.h"
#include "core/world.h"
#include "framework/game_manager.h"
#include "framework/lumo_save_system.h"
#include "framework/lumo_sfx_controller.h"
#include "framework/save_data.h"
#include "menus/panel_access.h"
#include "services/leaderboard_list.h"
#include "ui/toggle.h"

namespace {

using panel_access::Save;
using panel_access::Audio;

float SoundVolume(const kiln::Weak<kiln::Toggle>& t) {
    const kiln::Toggle* toggle = t.get();
    return toggle && toggle->isOn() ? 1.0f : 0.0f;
}

}  // namespace

void Lumo_GameSettings::OnEnable() {
    previewing_ = true;
    hapticsAtOpen_ = Save().Haptics;
    LoadStoredValues();
}

void Lumo_GameSettings::OnDisable() {
    // Closed without Save: the preview does not stay.
    if (previewing_) DiscardPreview();
}

// The music volume alone decides the sound toggle: a stored 0.3 shows as on, and a later save
// writes 1.0 for both volumes.
void Lumo_GameSettings::LoadStoredValues() {
    const SaveData& save = Save();
    // Set quietly: loading the toggles is no change by the player.
    if (kiln::Toggle* t = SoundToggle.get()) t->SetIsOnWithoutNotify(save.MusicVolume != 0.0f);
    if (kiln::Toggle* t = HapticToggle.get()) t->SetIsOnWithoutNotify(save.Haptics);
}

void Lumo_GameSettings::SetSoundToggle() {
    const float v = SoundVolume(SoundToggle);
    if (Lumo_SFXController* audio = Audio()) {
        audio->SetMusicVolume(v);
        audio->SetSFXVolume(v);
    }
}

void Lumo_GameSettings::SetHapticsToggle() {
    if (Lumo_SFXController* audio = Audio()) audio->PlaySingleSFX(Ostrel::Lumo::SoundType::ButtonPressed);
    // Kept in the toggle until Save: a discarded change leaves the save as it was.
}

void Lumo_GameSettings::SaveSettings() {
    SaveData& save = Save();
    const float v = SoundVolume(SoundToggle);
    save.MusicVolume = v;
    save.SFXVolume = v;
    if (Lumo_SFXController* audio = Audio()) {
        audio->SetMusicVolume(v);
        audio->SetSFXVolume(v);
    }
    if (const kiln::Toggle* t = HapticToggle.get()) save.Haptics = t->isOn();
    Lumo_SaveSystem::SaveProgress();
    // Must be cleared before Hide, or OnDisable would take the close for a discard and put the old
    // haptics value back.
    previewing_ = false;
    Hide();
}

void Lumo_GameSettings::DiscardPreview() {
    previewing_ = false;
    Save().Haptics = hapticsAtOpen_;
    LoadStoredValues();
    if (Lumo_SFXController* audio = Audio()) audio->LoadDefaultVolumes();
}

void Lumo_GameSettings::DiscardSettings() {
    DiscardPreview();
    Hide();
}

void Lumo_GameSettings::Hide() {
    if (entity().activeSelf()) entity().SetActive(false);
}

void Lumo_LeaderboardManager::OnCreate() {
    // A duplicate removes itself before touching Instance; the check in OnDestroyed then keeps its
    // end from clearing the survivor's pointer.
    if (Instance && Instance != this && !Instance->destroyed()) {
        world().Destroy(entity());
        return;
    }
    Instance = this;
    world().KeepAcrossScenes(entity());
    ExtractGID();
}

void Lumo_LeaderboardManager::OnDestroyed() {
    if (Instance == this) Instance = nullptr;
}

void Lumo_LeaderboardManager::OpenLeaderboard() { kiln::ShowLeaderboardList(m_leaderboardGIDList, {}, this); }
