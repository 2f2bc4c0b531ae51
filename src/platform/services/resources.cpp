#include "services/resources.h"

#include <fstream>
#include <sstream>

#include "services/app_info.h"

namespace kiln {

std::string ResourceFilePath(std::string_view path) {
    std::string file = AppInfo::dataPath;
    file += "/resources/";
    file += path;
    file += ".json";
    return file;
}

std::optional<std::string> LoadResourceText(std::string_view path) {
    std::ifstream in(ResourceFilePath(path), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

}  // namespace kiln
