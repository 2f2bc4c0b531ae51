#include "data/json_text.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "data/plain_json_reader.h"
#include "device/excerpt.h"

namespace kiln::json {

bool Parse(std::string_view text, Json& out, std::string* error) {
    // The game's own files and the shipped settings are plain JSON, read
    // directly; the library parser takes the rest and says why it refuses.
    if (ReadPlainJson(text, out)) return true;
    try {
        Json parsed = Json::parse(text.begin(), text.end());
        out = std::move(parsed);
        return true;
    } catch (const Json::exception& e) {
        // The parser quotes what it read last, which may be megabytes of
        // an unterminated string.
        if (error) *error = kiln::Excerpt(e.what(), 160);
        return false;
    }
}

std::string Dump(const Json& value, bool pretty) {
    return value.dump(pretty ? 4 : -1, ' ', false, Json::error_handler_t::replace);
}

Json FloatToJson(float value) {
    // JSON has no infinities or NaN: an infinity is written as the largest
    // float of its sign, which is also what reading it back gives; NaN,
    // which no reader produces, becomes null.
    if (std::isnan(value)) return Json(nullptr);
    if (std::isinf(value)) value = std::copysign(std::numeric_limits<float>::max(), value);
    char buffer[32];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    double nearest = 0.0;
    std::from_chars(buffer, written.ptr, nearest);
    return Json(nearest);
}

float FloatFromJson(const Json& number) {
    if (number.is_number_unsigned()) return static_cast<float>(number.get<uint64_t>());
    if (number.is_number_integer()) return static_cast<float>(number.get<int64_t>());
    // Beyond the float range (or an infinity from an over-long literal) the
    // value is clamped, so that it writes and reads back unchanged.
    const double raw = number.get<double>();
    if (std::isnan(raw)) return 0.0f;
    constexpr float kMax = std::numeric_limits<float>::max();
    if (raw > kMax) return kMax;
    if (raw < -kMax) return -kMax;
    // The shortest form of the double is the decimal that was written, and
    // reading that decimal as a float rounds once, to the original float.
    char buffer[40];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, raw);
    float value = 0.0f;
    auto read = std::from_chars(buffer, written.ptr, value);
    if (read.ec == std::errc::result_out_of_range) return static_cast<float>(raw);
    return value;
}

double DoubleFromJson(const Json& number) {
    const double raw = number.get<double>();
    if (std::isnan(raw)) return 0.0;
    if (std::isinf(raw)) return std::copysign(std::numeric_limits<double>::max(), raw);
    return raw;
}

Json DoubleToJson(double value) {
    if (std::isnan(value)) return Json(nullptr);
    if (std::isinf(value)) value = std::copysign(std::numeric_limits<double>::max(), value);
    return Json(value);
}

}  // namespace kiln::json
