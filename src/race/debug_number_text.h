#pragma once
// Number texts of the developer tuning panels: the shortest text that reads
// back as the same float ("12.5", "-30", "0.1"), and a lenient parse that
// keeps the old value when the text is not a number.
#include <charconv>
#include <string>
#include <system_error>

inline std::string FloatText(float value) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0");
}

// False, leaving value unchanged, unless the whole text (spaces around it
// allowed) is a float.
inline bool ParseFloatText(const std::string& text, float& value) {
    size_t begin = text.find_first_not_of(" \t");
    size_t end = text.find_last_not_of(" \t");
    if (begin == std::string::npos) return false;
    const char* first = text.data() + begin;
    const char* last = text.data() + end + 1;
    if (*first == '+') ++first;
    float parsed = 0.0f;
    const auto r = std::from_chars(first, last, parsed);
    if (r.ec != std::errc() || r.ptr != last) return false;
    value = parsed;
    return true;
}
