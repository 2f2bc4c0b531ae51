#include "framework/lumo_save_system.h"

#include <memory>

#include "data/json_record.h"
#include "data/sha256.h"
#include "device/log.h"
#include "framework/save_data.h"
#include "framework/shared_utils.h"
#include "storage/data_folder.h"
#include "storage/files.h"

using Ostrel::Shared::SharedUtils;

namespace {
SaveData& CurrentRecord() {
    if (!SaveData::Instance) SaveData::Instance = std::make_shared<SaveData>();
    return *SaveData::Instance;
}

void CreateSaveFile(const std::string& path) {
    if (Lumo_SaveSystem::SaveProgress()) {
        SharedUtils::ShowMessage_Lumo("Game save file successfully created at: " + path);
    }
}

// Keeps an unreadable file for inspection instead of silently destroying it.
void SetAsideCorruptFile(const std::string& path, const std::string& reason) {
    const std::string aside = path + Lumo_SaveSystem::kCorruptSuffix;
    kiln::files::Delete(aside);
    if (kiln::files::Rename(path, aside)) {
        kiln::LogWarning("Save file could not be read as JSON (" + reason + "); kept aside as " + aside +
                         " and progress starts from the defaults.");
    } else {
        kiln::LogWarning("Save file could not be read as JSON (" + reason + ") nor kept aside as " + aside +
                         "; progress starts from the defaults.");
        Lumo_SaveSystem::DeleteProgress();
    }
}
}  // namespace

std::string Lumo_SaveSystem::GetSavePath() {
    return kiln::files::JoinPath(kiln::PersistentDataPath(), kSaveFileName);
}

std::string Lumo_SaveSystem::SaveObjectJSON() {
    return kiln::json::WriteRecord(CurrentRecord().SaveObjectCreator(), true);
}

std::string Lumo_SaveSystem::HashGenerator(std::string_view saveContent) {
    return kiln::Sha256Hex(saveContent);
}

bool Lumo_SaveSystem::SaveProgress() {
    SaveData& record = CurrentRecord();
    record.hashOfSaveData = HashGenerator(SaveObjectJSON());
    const std::string path = GetSavePath();
    kiln::files::CreateFolder(kiln::files::ParentPath(path));
    if (!kiln::files::ReplaceAtomically(path, kiln::json::WriteRecord(record, true))) {
        kiln::LogError("Game save file could not be written: " + path);
        return false;
    }
    return true;
}

void Lumo_SaveSystem::LoadProgress() {
    const std::string path = GetSavePath();
    if (!kiln::files::Exists(path)) {
        CreateSaveFile(path);
        return;
    }

    std::string text;
    if (!kiln::files::ReadText(path, text)) {
        // Left in place: it may be readable again on the next start.
        kiln::LogWarning("Game save file could not be read: " + path);
        return;
    }
    kiln::json::Json parsed;
    std::string reason;
    if (!kiln::json::Parse(text, parsed, &reason) || !parsed.is_object()) {
        if (reason.empty()) reason = "not a JSON object";
        SetAsideCorruptFile(path, reason);
        SaveData::Instance = std::make_shared<SaveData>();
        CreateSaveFile(path);
        return;
    }

    SaveData& record = CurrentRecord();
    // A file without a digest must fail the check, whatever digest the
    // record in memory held before.
    record.hashOfSaveData.clear();
    kiln::json::FromJson(parsed, record);

    if (HashGenerator(SaveObjectJSON()) != record.hashOfSaveData) {
        SaveData::Instance = std::make_shared<SaveData>();
        DeleteProgress();
        SaveProgress();
        kiln::LogWarning("Save file modification detected, Resetting your progress !");
    }
    SharedUtils::ShowMessage_Lumo("Game save file successfully loaded from: " + path);
}

void Lumo_SaveSystem::DeleteProgress() {
    const std::string path = GetSavePath();
    if (kiln::files::Exists(path)) kiln::files::Delete(path);
}
