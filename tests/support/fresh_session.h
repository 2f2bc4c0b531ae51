#pragma once
#include "framework/game_manager.h"
#include "framework/save_data.h"
#include "storage/data_folder.h"
#include "storage/preference_store.h"
#include "support/temp_folder.h"

// A fresh game session for one test: its own data folder, and no save
// record, preferences or game state from an earlier test, none left behind.
class FreshSession {
public:
    FreshSession() {
        kiln::SetPersistentDataPath(folder.path());
        kiln::PreferenceStore::ResetCurrent();
        SaveData::Instance.reset();
        GameManager::ResetForTests();
    }
    ~FreshSession() {
        GameManager::ResetForTests();
        SaveData::Instance.reset();
        kiln::PreferenceStore::ResetCurrent();
        kiln::SetPersistentDataPath("");
    }
    FreshSession(const FreshSession&) = delete;
    FreshSession& operator=(const FreshSession&) = delete;

    TempFolder folder;
};
