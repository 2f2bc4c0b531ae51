#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace kiln {

// A short, printable piece of untrusted text for a log line: at most
// maxBytes of the input, bytes outside printable ASCII written as \xNN,
// and "..." when it was cut.
inline std::string Excerpt(std::string_view text, size_t maxBytes = 80) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    const size_t take = text.size() < maxBytes ? text.size() : maxBytes;
    out.reserve(take + 8);
    for (size_t i = 0; i < take; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        }
    }
    if (take < text.size()) out += "...";
    return out;
}

}  // namespace kiln
