/*
 * Puts the state that outlives a single test (data path, preference store, save record, session
 * object, log switch and log sink) into a known condition before the test body and again after it.
 * The sink turns each log line into a stored level and text, which derived fixtures count or
 * search.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "device/log.h"
#include "framework/game_manager.h"
#include "framework/save_data.h"
#include "framework/shared_utils.h"
#include "support/temp_folder.h"
#include "storage/data_folder.h"
#include "storage/preference_store.h"

// A fresh session for each test: its own data folder, no save record, no
// session object, kit logs off, and every log line recorded.
class FrameworkTest : public ::testing::Test {
protected:
    struct Line {
        kiln::LogLevel level;
        std::string text;
    };

    FrameworkTest() {
        kiln::SetPersistentDataPath(folder.path());
        kiln::PreferenceStore::ResetCurrent();
        SaveData::Instance.reset();
        GameManager::ResetForTests();
        Ostrel::Shared::SharedUtils::EnableLogs = false;
        kiln::SetLogSink(
            [this](kiln::LogLevel level, std::string_view text) {
                // The view is copied into a string because the vector is read long after the
                // logging call has returned.
                lines.push_back({level, std::string(text)});
            },
            true);
    }
    ~FrameworkTest() override {
        // Goes first: the sink writes into lines through this fixture, which is about to be
        // destroyed.
        kiln::SetLogSink({});
        GameManager::ResetForTests();
        SaveData::Instance.reset();
        kiln::PreferenceStore::ResetCurrent();
        kiln::SetPersistentDataPath("");
        Ostrel::Shared::SharedUtils::EnableLogs = false;
    }

    int CountLines(kiln::LogLevel level, std::string_view text) const {
        int n = 0;
        for (const Line& l : lines) n += (l.level == level && l.text == text);
        return n;
    }

    TempFolder folder;
    std::vector<Line> lines;
};
