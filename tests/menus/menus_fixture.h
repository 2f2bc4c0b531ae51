#pragma once
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "audio/audio_listener.h"
#include "core/world.h"
#include "menus/sounds_manager.h"
#include "menus/vibration_button.h"
#include "services/haptics.h"
#include "storage/data_folder.h"
#include "storage/preference_store.h"

// A world and a fresh preference store in a temporary data folder; the
// process-wide switches back at their start values.
class MenusTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("sg_menus_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        kiln::SetPersistentDataPath(dir_.string());
        kiln::PreferenceStore::ResetCurrent();
        kiln::Haptics::ResetCounts();
        kiln::AudioListener::SetVolume(1.0f);
        SoundsManager::audioEnabled = true;
        VibrationButton::vibrationEnabled = true;
    }
    void TearDown() override {
        kiln::PreferenceStore::ResetCurrent();
        kiln::SetPersistentDataPath("");
        std::filesystem::remove_all(dir_);
        kiln::AudioListener::SetVolume(1.0f);
        SoundsManager::audioEnabled = true;
        VibrationButton::vibrationEnabled = true;
    }
    // A restart of the app: the store is read again from its file.
    void Restart() { kiln::PreferenceStore::ResetCurrent(); }
    void Run(double seconds) { world.RunFor(seconds, 0.02); }

    std::filesystem::path dir_;
    kiln::World world;
};
