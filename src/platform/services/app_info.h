#pragma once
#include <string>

#include "storage/asset_folder.h"

namespace kiln {

// The app's identity and its read-only data folder (where the shipped
// assets lie): found next to the executable, replaced by --assets DIR.
// Tests may point dataPath elsewhere.
struct AppInfo {
    static inline std::string bundleIdentifier = "com.wendlow.sandglide";
    static inline std::string productName = "Sandglide";
    static inline std::string version = "1.0";
    static inline std::string dataPath = LocateAssetFolder();
};

}  // namespace kiln
