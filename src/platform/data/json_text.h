#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace kiln::json {

// A JSON value whose object members keep the order they were added in.
using Json = nlohmann::ordered_json;

// Parses text; on malformed JSON returns false, leaves out untouched and,
// when error is given, stores the parser's reason there (a short, escaped
// excerpt of it). Never throws.
bool Parse(std::string_view text, Json& out, std::string* error = nullptr);

// Compact, or indented by four spaces per level. Invalid UTF-8 inside
// strings is replaced by U+FFFD instead of failing.
std::string Dump(const Json& value, bool pretty);

// Floats are kept as the double nearest to their shortest decimal form, so
// that 0.1f is written "0.1" yet reads back as exactly 0.1f.
// Values beyond the float range read as the largest float of their sign and
// an infinity is written as that, so nothing changes on a save and reload;
// no non-finite number is ever written.
Json FloatToJson(float value);
float FloatFromJson(const Json& number);
// The same for doubles: an over-long literal reads as the largest double.
Json DoubleToJson(double value);
double DoubleFromJson(const Json& number);

}  // namespace kiln::json
