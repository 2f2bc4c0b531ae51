#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Writes, reads, verifies and deletes "SavedGame.json" in the persistent data
// folder. The file carries a SHA-256 digest of the canonical form of the record
// (SaveData::SaveObjectCreator); a file whose digest does not match resets
// progress to the defaults.
class Lumo_SaveSystem {
public:
    static constexpr const char* kSaveFileName = "SavedGame.json";
    static constexpr const char* kCorruptSuffix = ".corrupt";
    // A save is a few KB; a bigger file is kept aside unread, like an
    // unparseable one.
    static inline size_t MaxSaveFileBytes = 256 * 1024;

    static std::string GetSavePath();
    // Indented JSON of SaveData::Instance->SaveObjectCreator(): what the digest covers.
    static std::string SaveObjectJSON();
    // 64 lower-case hexadecimal digits of SHA-256 over the UTF-8 bytes.
    static std::string HashGenerator(std::string_view saveContent);

    // Holds the record to its ranges, stamps the digest into
    // SaveData::Instance and replaces the file atomically: a crash or a
    // failed write leaves the previous file intact. Returns false (with an
    // error line) when the file could not be written, and always when the
    // file at the save path could not be read this run (it is not replaced).
    static bool SaveProgress();
    // Loads and verifies the file into SaveData::Instance, or creates it.
    // Values outside what the game produces are clamped with a warning. A
    // file that is not a JSON object, or is over MaxSaveFileBytes, is moved
    // aside to the first free "SavedGame.json.corrupt[.N]" before the
    // defaults are written. A file that exists but cannot be read is left
    // alone and progress is not saved for the rest of the run.
    static void LoadProgress();
    // Deletes the file, except one that could not be read this run.
    static void DeleteProgress();

    // False while the file at the save path is protected from being
    // overwritten this run, or when the last write failed.
    static bool CanSave();
};
