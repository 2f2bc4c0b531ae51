#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "framework/project_meta.h"
#include "framework/shared_enums.h"

namespace Ostrel::Shared {

// Project identity, the kits' switchable logging, server-answer error tests,
// store pages and the project metadata file.
class SharedUtils {
public:
    using SyncTypes = Ostrel::Shared::SyncTypes;

    static inline int ProjectID = -1;
    static inline std::string Signature;
    static inline bool EnableLogs = false;
    static inline bool TestAds = false;
    static inline Brands Brand = Brands::Wendlow;
    static inline Platforms Platform = Platforms::Google;
    static inline ProjectCategory Category = ProjectCategory::Arcade;
    // The project server's base URL (bootstrap and house ads); empty: the
    // build runs on its shipped settings and asks no server.
    static inline std::string ServerURL;

    static int GetProjectId() { return ProjectID; }
    static Platforms GetCurrentPlatform() { return Platform; }
    // True exactly when the preference "ConsentGiven" holds 1.
    static bool GDPRConsent();
    static Orientation GameOrientation();

    // Opens the store page of appID for Platform; UDP opens nothing.
    static void OpenAppURL(std::string_view appID);
    // The store page address OpenAppURL opens, empty for UDP.
    static std::string StoreURL(Platforms platform, std::string_view appID);

    static std::string GetSavePath();
    // A bigger metadata file is not read (it is a few KB).
    static inline size_t MaxProjectMetaBytes = 256 * 1024;
    static std::optional<ProjectMeta> GetMeta();
    // Whether the metadata file records that kind of sync for that platform;
    // the entry's own IsSynced flag is not consulted.
    static bool IsSynced(SyncTypes syncType, std::string_view platform, bool isInterstitial);

    // Case-insensitive substring tests of a server answer.
    static bool HasError_Lumo(std::string_view query, bool ignore);
    static bool HasError_Vantor(std::string_view query);

    // Information lines "Lumo: <message>" / "Glimmet: <message>", written only
    // while EnableLogs is on; the level of the name is the caller's choice.
    static void ShowMessage_Lumo(std::string_view message);
    static void ShowWarning_Lumo(std::string_view message);
    static void ShowError_Lumo(std::string_view message);
    static void ShowMessage_Vantor(std::string_view message);
    static void ShowWarning_Vantor(std::string_view message);
    static void ShowError_Vantor(std::string_view message);
};

// Percent-encodes everything but the unreserved characters of a URL.
std::string EncodeUrlComponent(std::string_view text);

}  // namespace Ostrel::Shared
