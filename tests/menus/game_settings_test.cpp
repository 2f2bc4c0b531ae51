/*
 * Checks that the settings panel shows the save in its toggles, previews changes in memory and
 * writes them only on saving. The fixture builds an inactive panel with two toggles whose
 * listeners call the panel's setters, as a click would. Tests open the panel, click, close it in
 * different ways and compare the live save with the stored one.
 */
#include "menus/lumo_game_settings.h"

#include <gtest/gtest.h>

#include "framework/lumo_save_system.h"
#include "menus/flow_fixture.h"
#include "ui/toggle.h"

namespace {

class SettingsTest : public FlowTest {
protected:
    SettingsTest() {
        panel = &world.Create("Settings");
        // Switched off before the component is added, so the panel does not open until a test
        // calls Open, with both toggles assigned.
        panel->SetActive(false);
        settings = &panel->Add<Lumo_GameSettings>();
        sound = &world.Create("Sound", &panel->transform()).Add<kiln::Toggle>();
        haptics = &world.Create("Haptics", &panel->transform()).Add<kiln::Toggle>();
        settings->SoundToggle = sound->weak<kiln::Toggle>();
        settings->HapticToggle = haptics->weak<kiln::Toggle>();
        sound->AddListener([this](bool) {
            ++events;
            settings->SetSoundToggle();
        });
        haptics->AddListener([this](bool) {
            ++events;
            settings->SetHapticsToggle();
        });
    }
    void Open() {
        panel->SetActive(true);
        world.Step(1.0 / 60.0);
    }
    // LoadProgress fills SaveData::Instance, so the live save is set aside, a blank one is loaded
    // and copied, and the live one is put back.
    SaveData Stored() {
        auto live = SaveData::Instance;
        SaveData::Instance = std::make_shared<SaveData>();
        Lumo_SaveSystem::LoadProgress();
        SaveData stored = *SaveData::Instance;
        SaveData::Instance = live;
        return stored;
    }
    kiln::Entity* panel = nullptr;
    Lumo_GameSettings* settings = nullptr;
    kiln::Toggle* sound = nullptr;
    kiln::Toggle* haptics = nullptr;
    int events = 0;
};

TEST_F(SettingsTest, OpeningShowsTheSaveWithoutChangeEvents) {
    save().MusicVolume = 0.5f;
    save().Haptics = false;
    // Set to the opposite without an event, so the "on" checked below can come only from opening
    // the panel.
    sound->SetIsOnWithoutNotify(false);
    Open();
    EXPECT_TRUE(sound->isOn());  // any volume above zero is on
    EXPECT_FALSE(haptics->isOn());
    EXPECT_EQ(events, 0);
}

TEST_F(SettingsTest, SaveWritesBothVolumesAndHaptics) {
    save().MusicVolume = 0.5f;
    Open();
    sound->Click();
    haptics->Click();
    settings->SaveSettings();
    EXPECT_FALSE(panel->activeSelf());
    const SaveData stored = Stored();
    EXPECT_EQ(stored.MusicVolume, 0.0f);
    // Only the sound toggle was clicked, but it covers both volumes: switching it off stores 0 for
    // music and effects.
    EXPECT_EQ(stored.SFXVolume, 0.0f);
    EXPECT_FALSE(stored.Haptics);
}

TEST_F(SettingsTest, DiscardAndClosingWithoutSaveKeepTheSave) {
    // Puts a known save on disk for the comparison at the end.
    Lumo_SaveSystem::SaveProgress();
    Open();
    sound->Click();
    haptics->Click();
    settings->DiscardSettings();
    // The click had already changed the live save through SetHapticsToggle, so discarding has to
    // restore it.
    EXPECT_TRUE(save().Haptics);
    Open();
    EXPECT_TRUE(sound->isOn());
    EXPECT_TRUE(haptics->isOn());
    haptics->Click();
    panel->SetActive(false);  // closed another way: the preview goes too
    EXPECT_TRUE(save().Haptics);
    Open();
    EXPECT_TRUE(haptics->isOn());
    EXPECT_TRUE(Stored().Haptics);
}

}  // namespace
