#pragma once
#include <string>

#include "storage/data_folder.h"
#include "storage/preference_store.h"
#include "support/temp_folder.h"

// A fresh persistent data folder for one test; the preference store is
// reopened from it, and afterwards from the default folder again.
class TempDataFolder {
public:
    TempDataFolder() {
        kiln::PreferenceStore::ResetCurrent();
        kiln::SetPersistentDataPath(folder_.path());
    }
    ~TempDataFolder() {
        kiln::PreferenceStore::ResetCurrent();
        kiln::SetPersistentDataPath("");
    }
    const std::string& path() const { return folder_.path(); }
    std::string preferencesFile() const { return folder_ / kiln::PreferenceStore::kFileName; }
    // Saves and reopens the store, as a restart of the game would.
    void Restart() { kiln::PreferenceStore::ResetCurrent(); }

private:
    TempFolder folder_;
};
