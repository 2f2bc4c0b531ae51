/*
 * Holds plain records that describe themselves to a JSON visitor. Each record's Fields template
 * pairs every member with its key, so one list serves whatever visitor is passed in. ProjectMeta
 * is the root that SharedUtils::GetMeta reads, and it owns the two lists of sync entries that
 * SharedUtils::IsSynced searches; MediationData stands apart from it.
 */
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Records of "ProjectMeta.asset", the file the maker's sync tooling keeps
// beside the project, and of a mediation key. JSON keys are the field names.
namespace Ostrel::Shared {

struct ProjectComplete {
    ProjectComplete() = default;
    ProjectComplete(std::string platform, std::string syncType, bool isSynced)
        : Platform(std::move(platform)), SyncType(std::move(syncType)), IsSynced(isSynced) {}

    std::string Platform;  // a Platforms name
    std::string SyncType;  // a SyncTypes name
    bool IsSynced = false;

    // Self is deduced, so the same list works on a const record and on a mutable one. Changing a
    // key string breaks the match with files that hold the old key.
    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("Platform", self.Platform);
        visit("SyncType", self.SyncType);
        visit("IsSynced", self.IsSynced);
    }
};

// Has the SyncType and Platform members of ProjectComplete under the same names, which lets
// IsSynced search both lists with one lambda. The three-argument constructor leaves SyncCounter at
// 0 and FileName empty.
struct AdComplete {
    AdComplete() = default;
    AdComplete(std::string platform, std::string syncType, bool isSynced)
        : Platform(std::move(platform)), SyncType(std::move(syncType)), IsSynced(isSynced) {}

    std::string Platform;
    std::string SyncType;
    bool IsSynced = false;
    int SyncCounter = 0;
    std::vector<std::string> FileName;

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("Platform", self.Platform);
        visit("SyncType", self.SyncType);
        visit("IsSynced", self.IsSynced);
        visit("SyncCounter", self.SyncCounter);
        visit("FileName", self.FileName);
    }
};

struct ProjectMeta {
    ProjectMeta() = default;
    // Always sets AdCompleted, even from an empty vector, unlike the two-argument constructor.
    ProjectMeta(int projectId, std::string projectVersion, std::vector<ProjectComplete> checkList,
                std::vector<AdComplete> adCompleted)
        : ProjectId(projectId),
          ProjectVersion(std::move(projectVersion)),
          CheckList(std::move(checkList)),
          AdCompleted(std::move(adCompleted)) {}
    // An empty check list; AdCompleted stays unset.
    ProjectMeta(int projectId, std::string projectVersion)
        : ProjectId(projectId), ProjectVersion(std::move(projectVersion)) {}

    int ProjectId = 0;
    std::string ProjectVersion;
    std::vector<ProjectComplete> CheckList;
    // Unset and empty are different states here, though IsSynced answers false for both.
    std::optional<std::vector<AdComplete>> AdCompleted;

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("ProjectId", self.ProjectId);
        visit("ProjectVersion", self.ProjectVersion);
        visit("CheckList", self.CheckList);
        visit("AdCompleted", self.AdCompleted);
    }
};

struct MediationData {
    MediationData() = default;
    MediationData(std::string mediationKey, std::string platform)
        : MediationKey(std::move(mediationKey)), Platform(std::move(platform)) {}

    std::string MediationKey;
    std::string Platform;  // a Platforms name

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("MediationKey", self.MediationKey);
        visit("Platform", self.Platform);
    }
};

}  // namespace Ostrel::Shared
