/*
 * Builds the keyed hash from two nested SHA-256 passes. Sha256Hex returns text, so each digest
 * that feeds another step is first turned back into 32 raw bytes.
 */
#include "data/hmac_sha256.h"

#include <array>

#include "data/sha256.h"

namespace kiln {
namespace {

// Expects lower-case digits in pairs: "3f" gives 3 << 4 | 15, the byte 63.
std::string HexToBytes(const std::string& hex) {
    auto nibble = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
    std::string out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out += static_cast<char>((nibble(hex[i]) << 4) | nibble(hex[i + 1]));
    }
    return out;
}

}  // namespace

std::string HmacSha256Hex(std::string_view key, std::string_view data) {
    constexpr std::size_t kBlock = 64;
    // A 65-byte key shrinks to its 32-byte digest; a 64-byte one is used whole.
    std::string k = key.size() > kBlock ? HexToBytes(Sha256Hex(key)) : std::string(key);
    k.resize(kBlock, '\0');
    std::string inner(kBlock, '\0');
    std::string outer(kBlock, '\0');
    for (std::size_t i = 0; i < kBlock; ++i) {
        inner[i] = static_cast<char>(k[i] ^ 0x36);
        outer[i] = static_cast<char>(k[i] ^ 0x5c);
    }
    inner.append(data);
    outer += HexToBytes(Sha256Hex(inner));
    return Sha256Hex(outer);
}

}  // namespace kiln
