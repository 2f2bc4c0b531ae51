// The house-ad server's two answers as the service reads them: each line
// is a "Data" array of records. Whatever a line holds, the records read
// from it write back to a line that reads as the same records.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "crosspromo/house_ad_records.h"
#include "framework/json_helper.h"
#include "fuzz_check.h"

namespace {
using namespace Ostrel::OstrelAds;

bool Same(const CrossPromoId& a, const CrossPromoId& b) { return a.Project == b.Project; }
bool Same(const PromoText& a, const PromoText& b) { return a.Project == b.Project && a.PromoMessage == b.PromoMessage; }
bool Same(const CrossPromoURL& a, const CrossPromoURL& b) {
    return a.Name == b.Name && a.Project == b.Project && a.AdType == b.AdType && a.FileLink == b.FileLink &&
           a.DownloadLink == b.DownloadLink;
}

template <class T>
void RoundTrip(std::string_view line, const char* what) {
    const std::vector<T> first = JsonHelper::FromJson<T>(line);
    const std::string written = JsonHelper::ToJson(first);
    const std::vector<T> second = JsonHelper::FromJson<T>(written);
    FUZZ_CHECK(second.size() == first.size(), what);
    for (size_t i = 0; i < first.size(); ++i) FUZZ_CHECK(Same(first[i], second[i]), what);
    FUZZ_CHECK(JsonHelper::ToJson(second) == written, what);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The projects answer: two lines, the projects then their texts.
    const size_t nl = text.find('\n');
    const std::string_view line1 = text.substr(0, nl);
    const std::string_view line2 = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    RoundTrip<CrossPromoId>(line1, "projects read back unchanged");
    RoundTrip<PromoText>(line2, "texts read back unchanged");
    // The files answer: one line.
    RoundTrip<CrossPromoURL>(text, "files read back unchanged");
    return 0;
}
