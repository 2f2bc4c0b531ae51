#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace kiln {

// Shipped settings live as JSON files under the app's data folder, at
// "<AppInfo::dataPath>/resources/<path>.json".
std::string ResourceFilePath(std::string_view path);

// The text of the resource at path, or none when it is missing or unreadable.
std::optional<std::string> LoadResourceText(std::string_view path);

}  // namespace kiln
