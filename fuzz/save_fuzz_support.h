#pragma once
// The save loader under fuzzing: each input becomes "SavedGame.json" in a
// data folder of its own, and the load, save and reload must hold the
// loader's promises.
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/json_record.h"
#include "device/log.h"
#include "framework/lumo_save_system.h"
#include "framework/save_data.h"
#include "fuzz_check.h"
#include "storage/data_folder.h"
#include "storage/files.h"

namespace fuzz {

struct SaveFuzzRun {
    std::string folder;
    std::vector<std::string> lines;
    int resets = 0;
    int loadResets = 0;  // resets of the first load of the last run
    size_t gameLimit = 0;  // the game's own size limit

    SaveFuzzRun() {
        namespace fs = std::filesystem;
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "sandglide-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data())) folder = pattern;
        kiln::SetPersistentDataPath(folder);
        // Small enough that the fuzzer reaches the size limit too.
        gameLimit = Lumo_SaveSystem::MaxSaveFileBytes;
        Lumo_SaveSystem::MaxSaveFileBytes = 4096;
        kiln::SetLogSink(
            [this](kiln::LogLevel, std::string_view line) {
                lines.emplace_back(line);
                resets += line == "Save file modification detected, Resetting your progress !";
            },
            true);
    }

    ~SaveFuzzRun() {
        std::error_code ec;
        if (!folder.empty()) std::filesystem::remove_all(folder, ec);
    }

    void Clear() {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) std::filesystem::remove_all(entry.path(), ec);
        lines.clear();
        resets = 0;
    }

    static kiln::json::Json WithoutDigest(const SaveData& record) {
        kiln::json::Json j = kiln::json::ToJson(record);
        j.erase("hashOfSaveData");
        return j;
    }

    // Loads text as a new run does; checks ranges, then saves and reloads.
    // Returns the record as loaded.
    SaveData LoadSaveReload(const std::string& text) {
        Clear();
        FUZZ_CHECK(kiln::files::WriteText(Lumo_SaveSystem::GetSavePath(), text), "the input file is written");
        SaveData::Instance = std::make_shared<SaveData>();
        Lumo_SaveSystem::LoadProgress();
        FUZZ_CHECK(SaveData::Instance != nullptr, "a record after the load");
        const SaveData loaded = *SaveData::Instance;
        loadResets = resets;
        SaveData probe = loaded;
        FUZZ_CHECK(probe.ClampToRanges().empty(), "every loaded value lies in its range");
        for (const std::string& line : lines) FUZZ_CHECK(IsShortPrintableLine(line), "log lines quote bad input shortly");
        FUZZ_CHECK(Lumo_SaveSystem::CanSave(), "the loaded save can be written");

        FUZZ_CHECK(Lumo_SaveSystem::SaveProgress(), "the loaded record saves");
        const kiln::json::Json saved = WithoutDigest(*SaveData::Instance);
        FUZZ_CHECK(saved == WithoutDigest(loaded), "saving changes nothing");
        // The game's own limit holds every save within the ranges; the
        // harness lowers it to reach the oversized path, so a save between
        // the two is not reloaded here.
        std::string written;
        FUZZ_CHECK(kiln::files::ReadText(Lumo_SaveSystem::GetSavePath(), written), "the save is there");
        FUZZ_CHECK(written.size() <= gameLimit, "a save within the ranges fits the game's size limit");
        if (written.size() > Lumo_SaveSystem::MaxSaveFileBytes) return loaded;
        lines.clear();
        resets = 0;
        SaveData::Instance = std::make_shared<SaveData>();
        Lumo_SaveSystem::LoadProgress();
        FUZZ_CHECK(resets == 0 && lines.empty(), "a saved record reloads without a reset or warning");
        FUZZ_CHECK(WithoutDigest(*SaveData::Instance) == saved, "a saved record reloads unchanged");
        return loaded;
    }
};

}  // namespace fuzz
