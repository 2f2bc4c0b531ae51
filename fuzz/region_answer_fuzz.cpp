// The consent-region service's answer: the region read agrees with the
// answer's one flag, anything else counts as Unknown with a reason, and an
// answer never places a player outside the consent area by accident.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz_check.h"
#include "mediation/vantor_privacy_consent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const EEARegionStatus region = Vantor_PrivacyConsent::RegionFromAnswer(text, error);

    // The answer read on its own: only a boolean flag decides.
    EEARegionStatus expected = EEARegionStatus::Unknown;
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_discarded() && doc.is_object()) {
        auto flag = doc.find("is_request_in_eea_or_unknown");
        if (flag != doc.end() && flag->is_boolean()) {
            expected = flag->get<bool>() ? EEARegionStatus::InEEA : EEARegionStatus::NotInEEA;
        }
    }
    FUZZ_CHECK(region == expected, "the region is the answer's flag, or Unknown without one");
    FUZZ_CHECK((region == EEARegionStatus::Unknown) == !error.empty(), "Unknown, and only Unknown, has a reason");
    FUZZ_CHECK(fuzz::IsShortPrintableLine(error), "the reason is short and printable");
    return 0;
}
