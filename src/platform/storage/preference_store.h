#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace kiln {

// Small named values that outlive the run (switches, counters, choices).
// Each key holds one integer, float or string; setting a key of another kind
// replaces it, and reading a key as the wrong kind gives the default. Values
// of other kinds found in the file (true, null, lists) are kept as they
// stand, so that a save never drops a key.
//
// Changes live in memory until Save(), which replaces the file atomically.
// The current store is also saved by ResetCurrent() and when the program
// exits normally, so a crash loses at most the changes since the last save.
class PreferenceStore {
public:
    // The file name of the current store inside the persistent data folder.
    static constexpr const char* kFileName = "preferences.json";
    static constexpr const char* kCorruptSuffix = ".corrupt";
    // A bigger file is treated like an unparseable one: kept aside unread.
    static inline size_t MaxFileBytes = 256 * 1024;

    // Opens the store kept in filePath. A missing file gives an empty store.
    // A file that is not JSON (or over MaxFileBytes) is kept aside as
    // "<file>.corrupt" and the store starts empty. A file that exists but
    // cannot be read is never overwritten: the store starts empty and does
    // not save during this run. Integers beyond 32 bits and floats beyond
    // the float range are clamped, with a warning.
    explicit PreferenceStore(std::string filePath);

    // The file text of the store: one JSON object, keys sorted.
    std::string Serialize() const;
    // Fills an empty store from file text as Load() does, without any file:
    // false when the text is not a JSON object.
    bool LoadText(std::string_view text);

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
    // False when the file could not be read this run (it is left alone).
    bool canSave() const { return !writeBlocked_; }
    const std::string& path() const { return path_; }
    // Every key with its value as JSON text, in key order (tests compare stores).
    std::map<std::string, std::string> Snapshot() const;

private:
    // A value of a kind the store does not hold, as compact JSON text.
    struct Foreign {
        std::string json;
    };
    using Value = std::variant<int, float, std::string, Foreign>;
    void Load();
    void Assign(std::string_view key, Value value);
    static bool SameValue(const Value& a, const Value& b);

    std::string path_;
    std::map<std::string, Value, std::less<>> values_;
    bool dirty_ = false;
    bool writeBlocked_ = false;
    bool blockedWarned_ = false;
};

}  // namespace kiln
