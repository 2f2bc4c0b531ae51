#pragma once
// Shared by the fuzz targets: a failed property aborts with its reason, so
// the fuzzer keeps the input and the corpus replay fails.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#define FUZZ_CHECK(condition, what)                                                      \
    do {                                                                                 \
        if (!(condition)) {                                                              \
            std::fprintf(stderr, "property failed: %s (%s:%d)\n", what, __FILE__, __LINE__); \
            std::abort();                                                                \
        }                                                                                \
    } while (0)

namespace fuzz {

// A log line that quotes bad input must stay short and printable.
inline bool IsShortPrintableLine(std::string_view line) {
    if (line.size() > 1000) return false;
    for (char c : line) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x7f) return false;
    }
    return true;
}

}  // namespace fuzz
