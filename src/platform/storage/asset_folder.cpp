/*
 * Reads the path of the running executable from /proc, derives two candidate folders from it and
 * picks the first that exists.
 */
#include "storage/asset_folder.h"

#include <unistd.h>

#include <climits>

#include "storage/files.h"

namespace kiln {

std::string ExecutableFolder() {
    char buffer[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "";
    return files::ParentPath(std::string(buffer, static_cast<size_t>(n)));
}

std::vector<std::string> AssetFolderCandidates() {
    const std::string here = ExecutableFolder();
    if (here.empty()) return {};
    // /opt/g/bin/game gives /opt/g/bin/assets, then /opt/g/share/sandglide/assets.
    return {files::JoinPath(here, "assets"), files::JoinPath(files::ParentPath(here), "share/sandglide/assets")};
}

std::string LocateAssetFolder() {
    for (const std::string& candidate : AssetFolderCandidates()) {
        if (files::IsFolder(candidate)) return candidate;
    }
    return "";
}

}  // namespace kiln
