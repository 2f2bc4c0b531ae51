/*
 * Keeps typed values in a sorted map and mirrors them to one JSON file. Opening a store loads the
 * file; setters and deletes change only the map and raise dirty_, and a save writes the whole map
 * and lowers it again. writeBlocked_ is set while loading when the file could be neither used nor
 * moved aside, and it then stops every save by this object. Current() holds the shared store,
 * which an exit hook saves a last time.
 */
#include "storage/preference_store.h"

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>

#include "device/excerpt.h"
#include "device/log.h"
#include "storage/data_folder.h"
#include "storage/files.h"

namespace kiln {
namespace {
constexpr float kFloatMax = std::numeric_limits<float>::max();

// What is kept of a float: no infinity or NaN ever reaches the file.
float FiniteFloat(float value) {
    // NaN needs its own test: fmin and fmax ignore a NaN argument, so the clamp below would turn
    // it into the largest float.
    if (std::isnan(value)) return 0.0f;
    return std::fmax(-kFloatMax, std::fmin(kFloatMax, value));
}

std::unique_ptr<PreferenceStore>& CurrentStore() {
    static std::unique_ptr<PreferenceStore> store;
    return store;
}

// Runs after main returns. The log may already be torn down by then, so a
// failure is reported straight to standard error.
void SaveCurrentAtExit() {
    // The pointer is null when ResetCurrent() was the last call to touch the store. A store
    // without changes reports success and writes nothing.
    auto& store = CurrentStore();
    // A store that may not save has said so when it was opened.
    if (store && store->canSave() && !store->SaveSilently()) {
        std::fprintf(stderr, "Preference store could not be written: %s\n", store->path().c_str());
    }
}
}  // namespace

PreferenceStore::PreferenceStore(std::string filePath) : path_(std::move(filePath)) {
    Load();
}

PreferenceStore& PreferenceStore::Current() {
    // This must come before std::atexit. Exit handlers and static destructors run in reverse
    // order, so a hook registered after the static pointer exists runs while the store is still
    // alive.
    auto& store = CurrentStore();
    if (!store) {
        // The flag outlives ResetCurrent(), so reopening the store does not register the hook a
        // second time.
        static bool exitHookRegistered = false;
        if (!exitHookRegistered) {
            exitHookRegistered = true;
            std::atexit(SaveCurrentAtExit);
        }
        store = std::make_unique<PreferenceStore>(files::JoinPath(PersistentDataPath(), kFileName));
    }
    return *store;
}

void PreferenceStore::ResetCurrent() {
    auto& store = CurrentStore();
    // Saving comes first because reset() destroys the values held in memory.
    if (store) store->Save();
    store.reset();
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    // The kind must match exactly, with no conversion: a key holding the integer 3 makes GetFloat
    // return its default.
    if (const int* v = std::get_if<int>(&it->second)) return *v;
    return defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const float* v = std::get_if<float>(&it->second)) return *v;
    return defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(defaultValue);
    if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(defaultValue);
}

// All setters pass through here, which makes it the one place that decides whether a set counts as
// a change.
void PreferenceStore::Assign(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else {
        // The same value again leaves nothing to write: a start that sets
        // its keys to what the file holds costs no file write.
        if (SameValue(it->second, value)) return;
        it->second = std::move(value);
    }
    dirty_ = true;
}

bool PreferenceStore::SameValue(const Value& a, const Value& b) {
    // A change of kind is a change even for equal numbers: the integer 1 and the float 1.0 are
    // written differently. The check also keeps the std::get calls below from throwing.
    if (a.index() != b.index()) return false;
    if (const int* v = std::get_if<int>(&a)) return *v == std::get<int>(b);
    // Stored floats have passed a finite clamp. A NaN would never equal itself and would mark the
    // store changed at each set.
    if (const float* v = std::get_if<float>(&a)) return *v == std::get<float>(b);
    if (const std::string* v = std::get_if<std::string>(&a)) return *v == std::get<std::string>(b);
    return false;
}

void PreferenceStore::SetInt(std::string_view key, int value) { Assign(key, Value(value)); }

void PreferenceStore::SetFloat(std::string_view key, float value) { Assign(key, Value(FiniteFloat(value))); }

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    Assign(key, Value(std::string(value)));
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void PreferenceStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    // Deleting an absent key leaves dirty_ as it was, so it causes no file write.
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void PreferenceStore::DeleteAll() {
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

bool PreferenceStore::Save() {
    if (writeBlocked_) {
        // The warning appears once per store, while every blocked call still returns false.
        if (!blockedWarned_) {
            blockedWarned_ = true;
            LogWarning("Preference store is not saved in this run, so that its unreadable file is not lost: " + path_);
        }
        return false;
    }
    if (SaveSilently()) return true;
    LogError("Preference store could not be written: " + path_);
    return false;
}

bool PreferenceStore::SaveSilently() {
    if (writeBlocked_) return false;
    if (!dirty_) return true;
    // The result is not checked, since a missing folder makes the replace below fail and that
    // failure is reported.
    files::CreateFolder(files::ParentPath(path_));
    if (!files::ReplaceAtomically(path_, Serialize())) return false;
    // Cleared only after a successful replace, so that a failed save is tried again by the next
    // one.
    dirty_ = false;
    return true;
}

// The file is one JSON object. Integers are JSON integers, floats are
// written with a decimal point so that they read back as floats.
std::string PreferenceStore::Serialize() const {
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        if (const int* i = std::get_if<int>(&value)) {
            doc[key] = *i;
        } else if (const float* f = std::get_if<float>(&value)) {
            // Widening to double is exact, so the text reads back as the same float: 0.1f is
            // written as 0.10000000149011612 and 2.0f as 2.0.
            doc[key] = static_cast<double>(FiniteFloat(*f));
        } else if (const Foreign* other = std::get_if<Foreign>(&value)) {
            // Parsed back into a JSON value, because assigning the text itself would store a
            // quoted string in place of the list or literal.
            doc[key] = nlohmann::json::parse(other->json, nullptr, false);
        } else {
            doc[key] = std::get<std::string>(value);
        }
    }
    // Invalid UTF-8 in a string is replaced rather than failing the save.
    return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::map<std::string, std::string> PreferenceStore::Snapshot() const {
    std::map<std::string, std::string> out;
    for (const auto& [key, value] : values_) {
        if (const int* i = std::get_if<int>(&value)) {
            // The kind in front keeps values apart that look alike, such as int 1 and float 1.0.
            out[key] = "int " + std::to_string(*i);
        } else if (const float* f = std::get_if<float>(&value)) {
            out[key] = "float " + nlohmann::json(static_cast<double>(*f)).dump();
        } else if (const Foreign* other = std::get_if<Foreign>(&value)) {
            out[key] = "other " + other->json;
        } else {
            out[key] = "string " + nlohmann::json(std::get<std::string>(value)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        }
    }
    return out;
}

bool PreferenceStore::LoadText(std::string_view text) {
    // The last argument turns exceptions off, so a syntax error arrives as a discarded value.
    nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return false;
    for (const auto& [key, value] : doc.items()) {
        // Tested first because is_number_integer() also holds for unsigned numbers, and one above
        // the int64 range would turn negative in that branch. 3000000000 is clamped to 2147483647
        // here.
        if (value.is_number_unsigned()) {
            const uint64_t n = value.get<uint64_t>();
            if (n > static_cast<uint64_t>(INT32_MAX)) {
                LogWarning("Preference " + Excerpt(key) + " is beyond the integer range and is clamped to " +
                           std::to_string(INT32_MAX));
            }
            values_.insert_or_assign(key, Value(static_cast<int>(std::min<uint64_t>(n, INT32_MAX))));
        } else if (value.is_number_integer()) {
            // From parsed text only negative integers get this far: -3000000000 becomes
            // -2147483648.
            const int64_t n = value.get<int64_t>();
            const int64_t clamped = std::clamp<int64_t>(n, INT32_MIN, INT32_MAX);
            if (clamped != n) {
                LogWarning("Preference " + Excerpt(key) + " is beyond the integer range and is clamped to " +
                           std::to_string(clamped));
            }
            values_.insert_or_assign(key, Value(static_cast<int>(clamped)));
        } else if (value.is_number_float()) {
            const double d = value.get<double>();
            // The comparison is negated so that NaN, for which every comparison is false, also
            // counts as out of range. 1e39 is clamped to the largest float.
            if (!(std::fabs(d) <= kFloatMax)) {
                LogWarning("Preference " + Excerpt(key) + " is beyond the float range and is clamped");
            }
            const double clamped = std::isnan(d) ? 0.0 : std::clamp<double>(d, -kFloatMax, kFloatMax);
            values_.insert_or_assign(key, Value(static_cast<float>(clamped)));
        } else if (value.is_string()) {
            values_.insert_or_assign(key, Value(value.get<std::string>()));
        } else {
            values_.insert_or_assign(key, Value(Foreign{value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)}));
        }
    }
    // Loading does not touch dirty_, so clamped numbers reach the file only when a later change
    // causes a save.
    return true;
}

// Sorts the outcome into three cases: no file is a normal first start, a file that cannot be read
// blocks saving, and one with unusable content is moved aside so that saving can go on.
void PreferenceStore::Load() {
    std::string text;
    const files::ReadStatus status = files::ReadTextLimited(path_, MaxFileBytes, text);
    if (status == files::ReadStatus::Missing) return;
    if (status == files::ReadStatus::NotAFile || status == files::ReadStatus::Unreadable) {
        writeBlocked_ = true;
        LogWarning(std::string("Preference store file is ") + files::ReadStatusName(status) +
                   "; the store starts empty and is not saved in this run: " + path_);
        return;
    }
    // An oversized file skips LoadText and goes the same way as text that does not parse.
    if (status == files::ReadStatus::Ok && LoadText(text)) return;
    values_.clear();
    // Moving the file frees its path, so the next save creates a new file and does not replace the
    // old content.
    const std::string aside = files::SetAside(path_, kCorruptSuffix);
    if (aside.empty()) {
        // With the file still in place, a save would overwrite it, so saving is blocked instead.
        writeBlocked_ = true;
        LogWarning("Preference store is unreadable and could not be kept aside; it starts empty and is not saved in this run: " +
                   path_);
        return;
    }
    LogWarning(std::string("Preference store is ") +
               (status == files::ReadStatus::TooLarge ? "over its size limit" : "unreadable") +
               " and starts empty; the file is kept as " + aside);
}

}  // namespace kiln
