#include "data/json_text.h"

#include <charconv>
#include <cmath>

namespace kiln::json {

bool Parse(std::string_view text, Json& out, std::string* error) {
    try {
        Json parsed = Json::parse(text.begin(), text.end());
        out = std::move(parsed);
        return true;
    } catch (const Json::exception& e) {
        if (error) *error = e.what();
        return false;
    }
}

std::string Dump(const Json& value, bool pretty) {
    return value.dump(pretty ? 4 : -1, ' ', false, Json::error_handler_t::replace);
}

Json FloatToJson(float value) {
    // JSON has no infinities or NaN; they are written as null.
    if (!std::isfinite(value)) return Json(nullptr);
    char buffer[32];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    double nearest = 0.0;
    std::from_chars(buffer, written.ptr, nearest);
    return Json(nearest);
}

float FloatFromJson(const Json& number) {
    if (number.is_number_integer()) return static_cast<float>(number.get<int64_t>());
    if (number.is_number_unsigned()) return static_cast<float>(number.get<uint64_t>());
    // The shortest form of the double is the decimal that was written, and
    // reading that decimal as a float rounds once, to the original float.
    char buffer[40];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, number.get<double>());
    float value = 0.0f;
    auto read = std::from_chars(buffer, written.ptr, value);
    if (read.ec == std::errc::result_out_of_range) return static_cast<float>(number.get<double>());
    return value;
}

}  // namespace kiln::json
