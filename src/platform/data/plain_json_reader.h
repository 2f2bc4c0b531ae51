#pragma once
#include <string_view>

#include "data/json_text.h"

namespace kiln::json {

// Reads strict JSON made of printable ASCII (short escapes allowed) straight
// into a value, as the library parser would, many times faster. Returns false
// and leaves out untouched for anything else, valid or not.
bool ReadPlainJson(std::string_view text, Json& out);

}  // namespace kiln::json
