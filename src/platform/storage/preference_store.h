#pragma once
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace kiln {

// Small named values that outlive the run (switches, counters, choices).
// Each key holds one integer, float or string; setting a key of another kind
// replaces it, and reading a key as the wrong kind gives the default.
//
// Changes live in memory until Save(), which replaces the file atomically.
// The current store is also saved by ResetCurrent() and when the program
// exits normally, so a crash loses at most the changes since the last save.
class PreferenceStore {
public:
    // The file name of the current store inside the persistent data folder.
    static constexpr const char* kFileName = "preferences.json";

    // Opens the store kept in filePath; a missing or unreadable file gives
    // an empty store (an unreadable one is logged and replaced on save).
    explicit PreferenceStore(std::string filePath);

    // The store of the game, opened in PersistentDataPath() on first use.
    static PreferenceStore& Current();
    // Saves and forgets the current store; the next Current() reopens it
    // from the data folder in effect then (tests: a restart, or a new folder).
    static void ResetCurrent();

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the store when it has unsaved changes. On failure it logs
    // "Preference store could not be written: <path>" and returns false;
    // the values stay in memory and the next Save() tries again.
    bool Save();
    // Save() without the log line, for when the log may be gone (program exit).
    bool SaveSilently();
    bool hasUnsavedChanges() const { return dirty_; }
    const std::string& path() const { return path_; }

private:
    using Value = std::variant<int, float, std::string>;
    void Load();
    std::string Serialize() const;

    std::string path_;
    std::map<std::string, Value, std::less<>> values_;
    bool dirty_ = false;
};

}  // namespace kiln
