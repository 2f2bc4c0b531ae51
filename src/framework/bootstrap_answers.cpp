/*
 * Reads the server's JSON answers into typed records, checking the type of each field it takes.
 * The project record is a set of independent optional fields, while placements and mediation keys
 * come as a Data array and report the outcome through Shape. Both list readers empty the caller's
 * vector first, so its earlier contents do not survive a failed read.
 */
#include "framework/bootstrap_answers.h"

#include <string>

#include "data/json_text.h"
#include "framework/enum_names.h"
#include "framework/shared_utils.h"

using Ostrel::Shared::SharedUtils;

namespace BootstrapAnswers {
namespace {

std::optional<kiln::json::Json> ObjectOf(std::string_view text) {
    kiln::json::Json doc;
    if (!kiln::json::Parse(text, doc) || !doc.is_object()) return std::nullopt;
    return doc;
}

std::optional<kiln::json::Json> DataArrayOf(std::string_view text) {
    auto doc = ObjectOf(text);
    if (!doc || !doc->contains("Data") || !(*doc)["Data"].is_array()) return std::nullopt;
    // Copied out by value, because doc ends with this function.
    return (*doc)["Data"];
}

std::optional<bool> BoolOf(const kiln::json::Json& record, const char* name) {
    if (!record.contains(name) || !record[name].is_boolean()) return std::nullopt;
    return record[name].get<bool>();
}

// Integers beyond 32 bits are not a campaign anyone sent on purpose.
std::optional<int> IntOf(const kiln::json::Json& record, const char* name) {
    if (!record.contains(name) || !record[name].is_number_integer()) return std::nullopt;
    const auto& v = record[name];
    // Unsigned values are compared in their own type, since one above the signed 64-bit range
    // would not fit a long long. 3000000000 is refused here, while -5 takes the path below.
    if (v.is_number_unsigned()) {
        const auto u = v.get<unsigned long long>();
        if (u > 2147483647ull) return std::nullopt;
        return static_cast<int>(u);
    }
    const auto s = v.get<long long>();
    if (s < -2147483648ll || s > 2147483647ll) return std::nullopt;
    return static_cast<int>(s);
}

std::string StringOf(const kiln::json::Json& record, const char* name) {
    return record.contains(name) && record[name].is_string() ? record[name].get<std::string>() : std::string();
}

}  // namespace

std::optional<ProjectRecord> ReadProjectRecord(std::string_view text) {
    if (SharedUtils::HasError_Lumo(text, false)) return std::nullopt;
    const auto record = ObjectOf(text);
    if (!record) return std::nullopt;
    ProjectRecord out;
    // A bad field empties only itself: {"ShowAds":true,"TestAds":1} gives ShowAds true and TestAds
    // nullopt.
    out.TestAds = BoolOf(*record, "TestAds");
    out.ShowAds = BoolOf(*record, "ShowAds");
    out.ShowCrossPromo = BoolOf(*record, "ShowCrossPromo");
    out.EnableLog = BoolOf(*record, "EnableLog");
    out.CampaignType = IntOf(*record, "CampaignType");
    out.CampaignOverride = IntOf(*record, "CampaignOverride");
    return out;
}

Shape ReadPlacements(std::string_view text, std::vector<Ostrel::Lumo::AdPlacements>& out) {
    using Ostrel::Shared::PlacementNames;
    using Ostrel::Shared::PlacementTypes;
    out.clear();
    const auto data = SharedUtils::HasError_Lumo(text, true) ? std::nullopt : DataArrayOf(text);
    if (!data) return Shape::Error;
    for (const auto& element : *data) {
        if (!element.is_object()) return Shape::Unusable;
        const auto name = element.contains("Placement") && element["Placement"].is_string()
                              ? EnumFromName<PlacementNames>(element["Placement"].get<std::string>())
                              : std::nullopt;
        const auto type = element.contains("PlacementType") && element["PlacementType"].is_string()
                              ? EnumFromName<PlacementTypes>(element["PlacementType"].get<std::string>())
                              : std::nullopt;
        // One unknown name or type also discards the placements read before it, so the caller does
        // not apply half a list.
        if (!name || !type) {
            out.clear();
            return Shape::Unusable;
        }
        // Use counts only as an integer: 2 is on, while a missing value, true or "1" reads as 0
        // and is off.
        out.emplace_back(IntOf(element, "Use").value_or(0) != 0, *name, *type);
    }
    return Shape::Read;
}

Shape ReadMediationKeys(std::string_view text, std::vector<Ostrel::Shared::MediationData>& out) {
    out.clear();
    // Tested before HasError_Lumo, so that no text at all is reported as Empty and not as Error.
    if (text.empty()) return Shape::Empty;
    const auto data = SharedUtils::HasError_Lumo(text, true) ? std::nullopt : DataArrayOf(text);
    if (!data) return Shape::Error;
    for (const auto& element : *data) {
        if (!element.is_object()) continue;
        // A missing key or platform is kept as an empty string; an element that is not an object
        // is skipped without failing the list.
        out.emplace_back(StringOf(element, "MediationKey"), StringOf(element, "Platform"));
    }
    return Shape::Read;
}

}  // namespace BootstrapAnswers
