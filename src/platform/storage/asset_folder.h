#pragma once
#include <string>
#include <vector>

namespace kiln {

// Where the shipped, read-only assets of the program lie, found from the
// running executable rather than from where it was built:
//   <folder of the executable>/assets                 the build tree (a link)
//   <folder of the executable>/../share/sandglide/assets   `cmake --install`
// The first that is a folder wins; "" when none is. The game keeps the
// result in AppInfo::dataPath, which --assets DIR replaces; read assets
// through that path.
std::string LocateAssetFolder();
// The places LocateAssetFolder looks at, in order (for error messages).
std::vector<std::string> AssetFolderCandidates();
// The folder holding the running executable ("" when unknown).
std::string ExecutableFolder();

}  // namespace kiln
