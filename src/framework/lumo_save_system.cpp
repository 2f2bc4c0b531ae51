/*
 * Keeps the player's progress in one JSON file and accepts its values only when the stored digest
 * matches. LoadProgress sorts the file into cases: a missing one is created, an unreadable one is
 * protected, an unparseable one is set aside, and the rest is fitted, read into SaveData::Instance
 * and verified. SaveProgress clamps, stamps and replaces the file. Two statics, the protected path
 * and the last write's failure, decide what may be written. Load before the first save, because
 * only loading finds out that a file must be protected.
 */
#include "framework/lumo_save_system.h"

#include <climits>
#include <memory>
#include <type_traits>
#include <vector>

#include "data/json_record.h"
#include "data/sha256.h"
#include "device/excerpt.h"
#include "device/log.h"
#include "framework/save_data.h"
#include "framework/shared_utils.h"
#include "storage/data_folder.h"
#include "storage/files.h"

using Ostrel::Shared::SharedUtils;

namespace {
using kiln::json::Json;

// The save path whose file could not be read this run: never written or
// deleted, so that the progress in it survives until it can be read again.
std::string& ProtectedPath() {
    // Holds a path rather than a flag, so protection applies only while GetSavePath still gives
    // that same path. Nothing clears it during the run.
    static std::string path;
    return path;
}
// Written only by SaveProgress, which does not consult it: a later save still tries, and a success
// makes CanSave true again.
bool& LastWriteFailed() {
    static bool failed = false;
    return failed;
}

// Creates a default record on first need. The reference is good only until SaveData::Instance is
// replaced, as LoadProgress does on a reset.
SaveData& CurrentRecord() {
    if (!SaveData::Instance) SaveData::Instance = std::make_shared<SaveData>();
    return *SaveData::Instance;
}

void CreateSaveFile(const std::string& path) {
    // A failure needs no message here, since SaveProgress has already logged it.
    if (Lumo_SaveSystem::SaveProgress()) {
        SharedUtils::ShowMessage_Lumo("Game save file successfully created at: " + path);
    }
}

void Protect(const std::string& path, const std::string& why) {
    ProtectedPath() = path;
    kiln::LogWarning("Game save file " + why + "; it is left as it is and progress is not saved in this run: " + path);
}

// Keeps a bad file for inspection instead of destroying it. Returns false
// when it could not be moved: then it must not be overwritten either.
bool SetAsideCorruptFile(const std::string& path, const std::string& reason) {
    const std::string aside = kiln::files::SetAside(path, Lumo_SaveSystem::kCorruptSuffix);
    if (aside.empty()) {
        Protect(path, "could not be read as JSON (" + reason + ") nor kept aside");
        return false;
    }
    kiln::LogWarning("Save file could not be read as JSON (" + reason + "); kept aside as " + aside +
                     " and progress starts from the defaults.");
    return true;
}

// Members whose value the field cannot hold: a number beyond an int is
// clamped to the int range (the ranges check finishes it), any other
// mismatch is dropped so that the field keeps its default. One line each.
void FitMembers(Json& doc, std::vector<std::string>& fixes) {
    // Supplies only the member names and field types for the walk; its values are not used.
    SaveData shape;
    SaveData::Fields(shape, [&](const char* name, auto& field) {
        using T = std::remove_cvref_t<decltype(field)>;
        auto it = doc.find(name);
        if (it == doc.end()) return;
        bool fits = true;
        if constexpr (std::is_same_v<T, int>) {
            // Tested before the signed case because is_number_integer also accepts unsigned
            // values, and a huge one read as int64_t could turn negative. 3000000000 becomes
            // 2147483647 here.
            if (it->is_number_unsigned()) {
                if (it->template get<uint64_t>() > static_cast<uint64_t>(INT_MAX)) {
                    fixes.push_back(std::string(name) + " is beyond the integer range");
                    *it = INT_MAX;
                }
            } else if (it->is_number_integer()) {
                // Only negative numbers from a parsed file get this far; -3000000000 becomes
                // INT_MIN.
                const int64_t n = it->template get<int64_t>();
                if (n < INT_MIN || n > INT_MAX) {
                    fixes.push_back(std::string(name) + " is beyond the integer range");
                    *it = n < 0 ? INT_MIN : INT_MAX;
                }
            } else {
                // A number written as 3.0 also ends here, since JSON stores it as floating point,
                // and falls back to the default.
                fits = false;
            }
        } else if constexpr (std::is_same_v<T, float>) {
            fits = it->is_number();
        } else if constexpr (std::is_same_v<T, bool>) {
            fits = it->is_boolean();
        } else if constexpr (std::is_same_v<T, std::string>) {
            fits = it->is_string();
        } else {
            // Any field type not named above is taken to be the list of characters.
            fits = it->is_array();
            if (fits) {
                for (const Json& entry : *it) {
                    auto unlocked = entry.is_object() ? entry.find("isUnlocked") : entry.end();
                    if (!entry.is_object() || unlocked == entry.end() || !unlocked->is_boolean()) {
                        // Only reports the entry and leaves doc unchanged; the break limits this
                        // to one warning per member.
                        fixes.push_back(std::string(name) + " holds an entry that is not a character; it is locked");
                        break;
                    }
                }
            }
        }
        if (!fits) {
            // The replace handler keeps dump from throwing on invalid UTF-8, and the excerpt keeps
            // a long value from flooding the log.
            fixes.push_back(std::string(name) + " is not a " + (std::is_same_v<T, int> ? "whole number" : "value of its kind") +
                            " (" + kiln::Excerpt(it->dump(-1, ' ', false, Json::error_handler_t::replace), 40) +
                            "); the default is kept");
            // The walk goes over the fields of shape, not over doc, so erasing here does not
            // disturb it.
            doc.erase(it);
        }
    });
}

void WarnFixes(const std::vector<std::string>& fixes) {
    for (const std::string& fix : fixes) kiln::LogWarning("Save file: " + fix);
}
}  // namespace

std::string Lumo_SaveSystem::GetSavePath() {
    return kiln::files::JoinPath(kiln::PersistentDataPath(), kSaveFileName);
}

std::string Lumo_SaveSystem::SaveObjectJSON() {
    // The digest depends on this exact text, indentation included: changing the layout or the
    // members makes files saved earlier fail the check and resets their progress.
    return kiln::json::WriteRecord(CurrentRecord().SaveObjectCreator(), true);
}

std::string Lumo_SaveSystem::HashGenerator(std::string_view saveContent) {
    return kiln::Sha256Hex(saveContent);
}

bool Lumo_SaveSystem::CanSave() {
    return ProtectedPath() != GetSavePath() && !LastWriteFailed();
}

bool Lumo_SaveSystem::SaveProgress() {
    const std::string path = GetSavePath();
    if (ProtectedPath() == path) {
        kiln::LogWarning("Game save file is not written, so that the unreadable file is not lost: " + path);
        return false;
    }
    SaveData& record = CurrentRecord();
    // Clamping comes before hashing, so the digest covers the values that are really written.
    WarnFixes(record.ClampToRanges());
    // On load the same text is hashed with the new digest already in the record, so hashOfSaveData
    // must not influence what SaveObjectCreator returns.
    record.hashOfSaveData = HashGenerator(SaveObjectJSON());
    kiln::files::CreateFolder(kiln::files::ParentPath(path));
    if (!kiln::files::ReplaceAtomically(path, kiln::json::WriteRecord(record, true))) {
        kiln::LogError("Game save file could not be written: " + path);
        LastWriteFailed() = true;
        return false;
    }
    LastWriteFailed() = false;
    return true;
}

void Lumo_SaveSystem::LoadProgress() {
    const std::string path = GetSavePath();
    if (ProtectedPath() == path) return;
    std::string text;
    const kiln::files::ReadStatus status = kiln::files::ReadTextLimited(path, MaxSaveFileBytes, text);
    if (status == kiln::files::ReadStatus::Missing) {
        // Writes whatever record is in memory, or the defaults when there is none.
        CreateSaveFile(path);
        return;
    }
    if (status == kiln::files::ReadStatus::NotAFile || status == kiln::files::ReadStatus::Unreadable) {
        Protect(path, std::string("exists but is ") + kiln::files::ReadStatusName(status));
        return;
    }

    Json parsed;
    std::string reason;
    if (status == kiln::files::ReadStatus::TooLarge) {
        reason = "over " + std::to_string(MaxSaveFileBytes) + " bytes";
    } else if (!kiln::json::Parse(text, parsed, &reason) || !parsed.is_object()) {
        // Reached without a reason when the text parses but is, say, an array. The reason must not
        // stay empty, because the next test uses it as the only sign of a bad file.
        if (reason.empty()) reason = "not a JSON object";
    }
    if (!reason.empty()) {
        // Replaced before the move is tried, so play starts from the defaults even when the file
        // has to stay in place and nothing is written.
        SaveData::Instance = std::make_shared<SaveData>();
        if (SetAsideCorruptFile(path, reason)) CreateSaveFile(path);
        return;
    }

    std::vector<std::string> fixes;
    // Must run before FromJson, so that the record is filled only from members already fitted to
    // their field types. The fixes are held back and logged only if the digest matches.
    FitMembers(parsed, fixes);
    SaveData& record = CurrentRecord();
    // A file without a digest must fail the check, whatever digest the
    // record in memory held before.
    record.hashOfSaveData.clear();
    kiln::json::FromJson(parsed, record);

    if (HashGenerator(SaveObjectJSON()) != record.hashOfSaveData) {
        // The defaults replace the file in one step: a failure on the way
        // leaves the old file, never no file.
        SaveData::Instance = std::make_shared<SaveData>();
        // The variable record must not be used from here on, as its object may be gone with the
        // old Instance; SaveProgress fetches the new one itself.
        SaveProgress();
        kiln::LogWarning("Save file modification detected, Resetting your progress !");
    } else {
        WarnFixes(fixes);
        // Clamped only after the check: doing it earlier would change the hashed values, and a
        // file with a matching digest but an old range would be reset instead of corrected.
        WarnFixes(record.ClampToRanges());
    }
    SharedUtils::ShowMessage_Lumo("Game save file successfully loaded from: " + path);
}

// Removes only the file. SaveData::Instance keeps its values, so the next SaveProgress writes them
// out again.
void Lumo_SaveSystem::DeleteProgress() {
    const std::string path = GetSavePath();
    if (ProtectedPath() == path) {
        kiln::LogWarning("Game save file is not deleted, so that the unreadable file is not lost: " + path);
        return;
    }
    if (kiln::files::Exists(path)) kiln::files::Delete(path);
}
