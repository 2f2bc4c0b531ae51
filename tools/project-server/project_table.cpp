/*
 * Reads projects.json from the data folder into two vectors and answers lookups over them by
 * linear scan. Load has to succeed before the lookups can find anything. They return pointers into
 * the vectors, or null when nothing matches, so a pointer is good only until the next Load or the
 * end of the table. When two entries share an id or signature, the first in the file wins.
 */
#include "project_table.h"

#include <fstream>
#include <sstream>

namespace projectserver {

bool ProjectTable::Load(const std::string& dataFolder, std::string& error) {
    const std::string path = dataFolder + "/projects.json";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    // Broken JSON, a missing required member or a wrong type throws, and the catch below turns
    // that into false with the path and reason.
    try {
        const Json doc = Json::parse(text.str());
        // Clearing waits for the parse, so text that is not JSON leaves an earlier table
        // untouched.
        projects_.clear();
        games_.clear();
        for (const Json& p : doc.at("Projects")) {
            ProjectEntry e;
            e.projectId = p.at("ProjectId").get<int>();
            e.signature = p.at("Signature").get<std::string>();
            e.record = p.at("Record");
            // This member and the two after it may be absent and default to empty; the three above
            // are required.
            e.placements = p.value("Placements", Json::array());
            e.mediationKeys = p.value("MediationKeys", Json::array());
            e.promotes = p.value("Promotes", std::vector<int>{});
            projects_.push_back(std::move(e));
        }
        for (const Json& g : doc.value("Games", Json::array())) {
            PromotedGame game;
            game.project = g.at("Project").get<int>();
            game.name = g.at("Name").get<std::string>();
            game.storeLinks = g.value("StoreLinks", std::map<std::string, std::string>{});
            game.promoMessages = g.value("PromoMessages", std::vector<std::string>{});
            for (const Json& f : g.value("Files", Json::array())) {
                game.files.push_back({f.at("AdType").get<int>(), f.at("FileLink").get<std::string>()});
            }
            games_.push_back(std::move(game));
        }
        inConsentRegion_ = doc.value("InConsentRegion", false);
    } catch (const std::exception& e) {
        error = path + ": " + e.what();
        return false;
    }
    return true;
}

const ProjectEntry* ProjectTable::FindProject(int projectId) const {
    for (const auto& p : projects_) {
        if (p.projectId == projectId) return &p;
    }
    return nullptr;
}

const ProjectEntry* ProjectTable::FindBySignature(const std::string& signature) const {
    for (const auto& p : projects_) {
        if (p.signature == signature) return &p;
    }
    return nullptr;
}

const PromotedGame* ProjectTable::FindGame(int project) const {
    for (const auto& g : games_) {
        if (g.project == project) return &g;
    }
    return nullptr;
}

}  // namespace projectserver
