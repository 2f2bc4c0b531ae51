/*
 * Turns a resource name into the path of a JSON file under the app's data folder and reads that
 * file whole, up to a size limit.
 */
#include "services/resources.h"

#include "device/log.h"
#include "services/app_info.h"
#include "storage/files.h"

namespace kiln {

std::string ResourceFilePath(std::string_view path) {
    std::string file = AppInfo::dataPath;
    file += "/resources/";
    file += path;
    file += ".json";
    return file;
}

std::optional<std::string> LoadResourceText(std::string_view path) {
    const std::string file = ResourceFilePath(path);
    std::string text;
    const files::ReadStatus status = files::ReadTextLimited(file, MaxResourceBytes, text);
    // Only an oversized file gets a warning here; a missing one just gives none.
    if (status == files::ReadStatus::TooLarge) LogWarning("Resource file is over its size limit and is not read: " + file);
    if (status != files::ReadStatus::Ok) return std::nullopt;
    return text;
}

}  // namespace kiln
