#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kiln {

// Shipped settings live as JSON files under the app's data folder, at
// "<AppInfo::dataPath>/resources/<path>.json".
std::string ResourceFilePath(std::string_view path);

// A bigger resource file is not read (the settings are a few KB).
inline size_t MaxResourceBytes = 1024 * 1024;

// The text of the resource at path, or none when it is missing, unreadable
// or over MaxResourceBytes (that one with a warning).
std::optional<std::string> LoadResourceText(std::string_view path);

}  // namespace kiln
