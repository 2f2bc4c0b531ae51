/*
 * Decides from the text of a link alone, without touching the disk, whether it may be joined to
 * the data folder.
 */
#include "crosspromo/file_link.h"

#include <string>

namespace Ostrel::OstrelAds {

bool IsSafeFileLink(std::string_view link, int project) {
    if (link.empty() || link.front() == '/') return false;
    for (const char c : link) {
        if (c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    }
    const std::string first = std::to_string(project) + "/";
    if (link.substr(0, first.size()) != first) return false;
    size_t start = 0;
    int segments = 0;
    // The bound is <= so that a trailing slash still yields a last, empty segment: "12/" reaches
    // start 3, equal to its size, and is refused.
    while (start <= link.size()) {
        size_t end = link.find('/', start);
        if (end == std::string_view::npos) end = link.size();
        const std::string_view segment = link.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        ++segments;
        start = end + 1;
    }
    // A project folder and a file inside it.
    return segments >= 2;
}

}  // namespace Ostrel::OstrelAds
