#pragma once
// The data folder's tables: the studio's projects (identity, record,
// placements, mediation keys, promoted games) and the promoted games with
// their names, store addresses, promo texts and ad files. Loaded once from
// "projects.json"; the ad files live under "ads/".
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace projectserver {

using Json = nlohmann::ordered_json;

struct ProjectEntry {
    int projectId = -1;
    std::string signature;
    Json record;         // the six members of the project record, as sent
    Json placements;     // array of placement records
    Json mediationKeys;  // array of key records
    std::vector<int> promotes;
};

struct AdFile {
    int adType = 0;
    std::string fileLink;
};

struct PromotedGame {
    int project = -1;
    std::string name;
    std::map<std::string, std::string> storeLinks;  // by platform member name
    std::vector<std::string> promoMessages;
    std::vector<AdFile> files;
};

class ProjectTable {
public:
    // False with the reason when the file is missing or not in shape.
    bool Load(const std::string& dataFolder, std::string& error);

    const ProjectEntry* FindProject(int projectId) const;
    const ProjectEntry* FindBySignature(const std::string& signature) const;
    const PromotedGame* FindGame(int project) const;
    bool inConsentRegion() const { return inConsentRegion_; }

private:
    std::vector<ProjectEntry> projects_;
    std::vector<PromotedGame> games_;
    bool inConsentRegion_ = false;
};

}  // namespace projectserver
