#pragma once
// The project server's three start-up answers, read apart from their
// requests so that whatever a server sends is judged in one place.
#include <optional>
#include <string_view>
#include <vector>

#include "framework/ad_placements.h"
#include "framework/project_meta.h"

namespace BootstrapAnswers {

// The members the project record carries; a member left out, or of the
// wrong type, stays empty and the shipped value holds.
struct ProjectRecord {
    std::optional<bool> TestAds;
    std::optional<bool> ShowAds;
    std::optional<bool> ShowCrossPromo;
    std::optional<bool> EnableLog;
    std::optional<int> CampaignType;
    std::optional<int> CampaignOverride;
};

enum class Shape {
    Error,     // a refusal, not JSON, "null", or no "Data" list
    Unusable,  // a list with an element that names no placement or type
    Empty,     // an empty body (the mediation keys only)
    Read,
};

// Nothing when the answer is an error answer.
std::optional<ProjectRecord> ReadProjectRecord(std::string_view text);

Shape ReadPlacements(std::string_view text, std::vector<Ostrel::Lumo::AdPlacements>& out);

Shape ReadMediationKeys(std::string_view text, std::vector<Ostrel::Shared::MediationData>& out);

}  // namespace BootstrapAnswers
