#include "storage/preference_store.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>

#include "device/log.h"
#include "storage/data_folder.h"
#include "storage/files.h"

namespace kiln {
namespace {
std::unique_ptr<PreferenceStore>& CurrentStore() {
    static std::unique_ptr<PreferenceStore> store;
    return store;
}

// Runs after main returns. The log may already be torn down by then, so a
// failure is reported straight to standard error.
void SaveCurrentAtExit() {
    auto& store = CurrentStore();
    if (store && !store->SaveSilently()) {
        std::fprintf(stderr, "Preference store could not be written: %s\n", store->path().c_str());
    }
}
}  // namespace

PreferenceStore::PreferenceStore(std::string filePath) : path_(std::move(filePath)) {
    Load();
}

PreferenceStore& PreferenceStore::Current() {
    auto& store = CurrentStore();
    if (!store) {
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
    if (store) store->Save();
    store.reset();
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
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

void PreferenceStore::SetInt(std::string_view key, int value) {
    values_.insert_or_assign(std::string(key), Value(value));
    dirty_ = true;
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
    values_.insert_or_assign(std::string(key), Value(value));
    dirty_ = true;
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), Value(std::string(value)));
    dirty_ = true;
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void PreferenceStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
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
    if (SaveSilently()) return true;
    LogError("Preference store could not be written: " + path_);
    return false;
}

bool PreferenceStore::SaveSilently() {
    if (!dirty_) return true;
    files::CreateFolder(files::ParentPath(path_));
    if (!files::ReplaceAtomically(path_, Serialize())) return false;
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
            doc[key] = static_cast<double>(*f);
        } else {
            doc[key] = std::get<std::string>(value);
        }
    }
    // Invalid UTF-8 in a string is replaced rather than failing the save.
    return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

void PreferenceStore::Load() {
    std::string text;
    if (!files::ReadText(path_, text)) return;
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        LogWarning("Preference store is unreadable and starts empty: " + path_);
        return;
    }
    for (const auto& [key, value] : doc.items()) {
        if (value.is_number_integer()) {
            long long n = value.get<long long>();
            if (n >= INT32_MIN && n <= INT32_MAX) values_.emplace(key, Value(static_cast<int>(n)));
        } else if (value.is_number_float()) {
            values_.emplace(key, Value(static_cast<float>(value.get<double>())));
        } else if (value.is_string()) {
            values_.emplace(key, Value(value.get<std::string>()));
        }
    }
}

}  // namespace kiln
