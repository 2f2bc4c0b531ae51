#pragma once
#include <string_view>

namespace Ostrel::OstrelAds {

// Whether a server-sent file link may name a file of the cache: relative,
// segments not empty, no "." or "..", no backslash, colon or control
// character, and its first segment the project's number. Anything else
// could write, read or delete outside the data folder, or in another
// project's folder.
bool IsSafeFileLink(std::string_view link, int project);

}  // namespace Ostrel::OstrelAds
