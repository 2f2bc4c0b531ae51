#pragma once
#include <filesystem>
#include <random>
#include <string>

#include "storage/data_folder.h"
#include "storage/preference_store.h"

// A fresh persistent data folder for one test; the preference store is
// reopened from it and the folder removed afterwards.
class TempDataFolder {
public:
    TempDataFolder() {
        path_ = std::filesystem::temp_directory_path() /
                ("sg_race_scenery_" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(path_);
        kiln::PreferenceStore::ResetCurrent();
        kiln::SetPersistentDataPath(path_.string());
    }
    ~TempDataFolder() {
        kiln::PreferenceStore::ResetCurrent();
        kiln::SetPersistentDataPath("");
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string preferencesFile() const { return (path_ / kiln::PreferenceStore::kFileName).string(); }

private:
    std::filesystem::path path_;
};
