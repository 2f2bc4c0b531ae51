/*
 * Gives menu tests a started game session that touches no other test's data. The constructor
 * points storage at a temporary folder, clears the process-wide state, records the log and then
 * initializes the game; the destructor undoes this. Tests build their objects in the fixture's
 * world, move time with Run and check the save or the recorded lines.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/entity.h"
#include "core/world.h"
#include "device/log.h"
#include "framework/game_manager.h"
#include "framework/lumo_settings.h"
#include "framework/save_data.h"
#include "framework/shared_utils.h"
#include "services/haptics.h"
#include "storage/data_folder.h"
#include "storage/preference_store.h"
#include "support/temp_folder.h"
#include "ui/image.h"
#include "ui/text.h"

// A fresh session in its own data folder with a world of its own, the
// framework's logs on and every log line recorded.
class FlowTest : public ::testing::Test {
protected:
    // InitializeGame comes last: by then storage points at the temporary folder and the sink is in
    // place, so lines logged during start-up are counted too.
    FlowTest() {
        kiln::SetPersistentDataPath(folder.path());
        kiln::PreferenceStore::ResetCurrent();
        SaveData::Instance.reset();
        GameManager::ResetForTests();
        kiln::Haptics::ResetCounts();
        Ostrel::Shared::SharedUtils::EnableLogs = true;
        kiln::SetLogSink([this](kiln::LogLevel, std::string_view text) { lines.emplace_back(text); }, true);
        LumoSettings::ResetForTests();
        GameManager::Instance().InitializeGame();
    }
    ~FlowTest() override {
        // Removed first because the sink captures this and writes to lines, which must not be
        // reached after the fixture is gone.
        kiln::SetLogSink({});
        LumoSettings::ResetForTests();
        GameManager::ResetForTests();
        SaveData::Instance.reset();
        kiln::PreferenceStore::ResetCurrent();
        kiln::SetPersistentDataPath("");
        Ostrel::Shared::SharedUtils::EnableLogs = false;
    }
    int Logged(std::string_view text) const {
        int n = 0;
        // Adds one per matching line, so a line that holds the text twice still counts once.
        for (const auto& l : lines) n += l.find(text) != std::string::npos;
        return n;
    }
    // Steps are a sixtieth of a second, so half a second is about 30 of them.
    void Run(double seconds) { world.RunFor(seconds, 1.0 / 60.0); }
    kiln::Weak<kiln::Text> NewText(kiln::Entity& parent, const char* name) {
        return world.Create(name, &parent.transform()).Add<kiln::Text>().weak<kiln::Text>();
    }
    kiln::Weak<kiln::Entity> NewObject(kiln::Entity& parent, const char* name) {
        return world.Create(name, &parent.transform()).weak();
    }
    kiln::Weak<kiln::Image> NewImage(kiln::Entity& parent, const char* name) {
        return world.Create(name, &parent.transform()).Add<kiln::Image>().weak<kiln::Image>();
    }
    SaveData& save() { return *SaveData::Instance; }
    // A build whose settings name no placement at all.
    void NoPlacements() { LumoSettings::OverridePlacements({}); }

    TempFolder folder;
    std::vector<std::string> lines;
    kiln::World world;
};
