#pragma once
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

    static std::string GetSavePath();
    // Indented JSON of SaveData::Instance->SaveObjectCreator(): what the digest covers.
    static std::string SaveObjectJSON();
    // 64 lower-case hexadecimal digits of SHA-256 over the UTF-8 bytes.
    static std::string HashGenerator(std::string_view saveContent);

    // Stamps the digest into SaveData::Instance and replaces the file
    // atomically: a crash mid-write leaves the previous file intact.
    // Returns false (with an error line) when the file could not be written.
    static bool SaveProgress();
    // Loads and verifies the file into SaveData::Instance, or creates it.
    // A file that is not a JSON object is moved aside to
    // "SavedGame.json.corrupt" before the defaults are written.
    static void LoadProgress();
    static void DeleteProgress();
};
