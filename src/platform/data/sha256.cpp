/*
 * Computes a digest through OpenSSL's EVP interface and spells it in hexadecimal; a failure at any
 * step is logged and gives an empty string.
 */
#include "data/sha256.h"

#include <openssl/evp.h>

#include <memory>

#include "device/log.h"

namespace kiln {

std::string Sha256Hex(std::string_view data) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), data.data(), data.size()) != 1 ||
        EVP_DigestFinal_ex(context.get(), digest, &length) != 1) {
        LogError("SHA-256 digest could not be computed");
        return {};
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // The high half goes first, so a byte reads as it is usually written: 0xa7 gives 'a', then
        // '7'.
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0x0f];
    }
    return hex;
}

}  // namespace kiln
