#include "storage/data_folder.h"

#include <cstdlib>

#include "storage/files.h"

namespace kiln {
namespace {
std::string& Override() {
    static std::string path;
    return path;
}

std::string FromEnvironment() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // An XDG path must be absolute; a relative one is to be ignored.
    if (xdg && xdg[0] == '/') return files::JoinPath(xdg, "sandglide");
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return files::JoinPath(files::JoinPath(home, ".local/share"), "sandglide");
    return "sandglide-data";
}
}  // namespace

std::string PersistentDataPath() {
    if (!Override().empty()) return Override();
    return FromEnvironment();
}

void SetPersistentDataPath(std::string path) {
    Override() = std::move(path);
}

}  // namespace kiln
