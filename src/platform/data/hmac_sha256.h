#pragma once
#include <string>
#include <string_view>

namespace kiln {

// HMAC-SHA-256 of data under key, as 64 lower-case hexadecimal digits: lets
// a request prove it knows a secret without sending it.
std::string HmacSha256Hex(std::string_view key, std::string_view data);

}  // namespace kiln
