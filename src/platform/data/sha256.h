#pragma once
#include <string>
#include <string_view>

namespace kiln {

// SHA-256 of the bytes of data (UTF-8 for text), as 64 lower-case
// hexadecimal digits in digest order.
std::string Sha256Hex(std::string_view data);

}  // namespace kiln
