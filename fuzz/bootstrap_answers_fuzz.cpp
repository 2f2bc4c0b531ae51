// The project server's three start-up answers. Whatever a server sends, the
// placements and keys read from it, written back as a server would send
// them, read again unchanged; a project record's members read the same from
// a record holding only them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/bootstrap_answers.h"
#include "framework/enum_names.h"
#include "fuzz_check.h"

namespace {
using namespace BootstrapAnswers;

// The record is rebuilt from just the members the first reading found, then read again. Text that
// is refused as a record ends the check here, as there is nothing to compare.
void CheckRecord(std::string_view text) {
    const auto record = ReadProjectRecord(text);
    if (!record) return;
    // Starts as an object because a default JSON value is null. A record with no members set is
    // then written as "{}", which must still be read as a record.
    nlohmann::ordered_json again = nlohmann::ordered_json::object();
    // An absent member stays absent in the rewritten text. The comparison below tells absent from
    // false, so a ShowAds that was missing must not come back as a set false.
    if (record->TestAds) again["TestAds"] = *record->TestAds;
    if (record->ShowAds) again["ShowAds"] = *record->ShowAds;
    if (record->ShowCrossPromo) again["ShowCrossPromo"] = *record->ShowCrossPromo;
    if (record->EnableLog) again["EnableLog"] = *record->EnableLog;
    if (record->CampaignType) again["CampaignType"] = *record->CampaignType;
    if (record->CampaignOverride) again["CampaignOverride"] = *record->CampaignOverride;
    const auto second = ReadProjectRecord(again.dump());
    FUZZ_CHECK(second.has_value(), "a record of read members is a record");
    FUZZ_CHECK(second->TestAds == record->TestAds && second->ShowAds == record->ShowAds &&
                   second->ShowCrossPromo == record->ShowCrossPromo && second->EnableLog == record->EnableLog &&
                   second->CampaignType == record->CampaignType &&
                   second->CampaignOverride == record->CampaignOverride,
               "record members read back unchanged");
}

// Unlike the key check below, this one accepts every shape; it only demands that a shape other
// than Read leaves the list empty.
void CheckPlacements(std::string_view text) {
    std::vector<Ostrel::Lumo::AdPlacements> first;
    const Shape shape = ReadPlacements(text, first);
    FUZZ_CHECK(shape == Shape::Read || first.empty(), "an answer not read leaves no placements");
    if (shape != Shape::Read) return;
    nlohmann::ordered_json data = nlohmann::ordered_json::array();
    for (const auto& p : first) {
        // The enums go out by name and Use as a number, so a placement with Use true is written as
        // 1 and has to be read back as true.
        data.push_back({{"Placement", std::string(EnumName(p.PlacementName))},
                        {"PlacementType", std::string(EnumName(p.PlacementType))},
                        {"Use", p.Use ? 1 : 0}});
    }
    std::vector<Ostrel::Lumo::AdPlacements> second;
    FUZZ_CHECK(ReadPlacements(nlohmann::ordered_json{{"Data", data}}.dump(), second) == Shape::Read,
               "written placements read");
    // The sizes must match before the loop, which indexes the second list by the first one's
    // length.
    FUZZ_CHECK(second.size() == first.size(), "placements keep their number");
    for (size_t i = 0; i < first.size(); ++i) {
        FUZZ_CHECK(second[i].Use == first[i].Use && second[i].PlacementName == first[i].PlacementName &&
                       second[i].PlacementType == first[i].PlacementType,
                   "placements read back unchanged");
    }
}

void CheckKeys(std::string_view text) {
    std::vector<Ostrel::Shared::MediationData> first;
    const Shape shape = ReadMediationKeys(text, first);
    // Unusable must not come back for any input, not even for text that is not JSON.
    FUZZ_CHECK(shape != Shape::Unusable, "keys are read, empty or an error");
    FUZZ_CHECK(shape == Shape::Read || first.empty(), "an answer not read leaves no keys");
    if (shape != Shape::Read) return;
    nlohmann::ordered_json data = nlohmann::ordered_json::array();
    for (const auto& k : first) data.push_back({{"MediationKey", k.MediationKey}, {"Platform", k.Platform}});
    std::vector<Ostrel::Shared::MediationData> second;
    // Keys are opaque text: one that is not valid UTF-8 cannot be written as JSON.
    std::string written;
    // By default dump throws on a string that is not valid UTF-8, and such input ends the check
    // without a failure. Only the writing sits inside the try, so an exception from the second
    // reading is not swallowed.
    try {
        written = nlohmann::ordered_json{{"Data", data}}.dump();
    } catch (const nlohmann::json::exception&) {
        return;
    }
    FUZZ_CHECK(ReadMediationKeys(written, second) == Shape::Read, "written keys read");
    FUZZ_CHECK(second.size() == first.size(), "keys keep their number");
    for (size_t i = 0; i < first.size(); ++i) {
        // Entries are compared position by position, so their order has to survive as well as
        // their text.
        FUZZ_CHECK(second[i].MediationKey == first[i].MediationKey && second[i].Platform == first[i].Platform,
                   "keys read back unchanged");
    }
}
}  // namespace

// The same bytes go to all three readers, whichever answer they resemble. The view carries the
// size because the input has no terminating zero.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckRecord(text);
    CheckPlacements(text);
    CheckKeys(text);
    return 0;
}
