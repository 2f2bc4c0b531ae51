/*
 * Hashes a table of byte strings with Sha256Hex and compares each result with its 64-digit
 * lowercase hex digest.
 */
#include "data/sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Sha256Test, KnownVectors) {
    struct Case {
        std::string input;
        const char* digest;
    };
    // SHA-256 works in 64-byte blocks and needs at least 9 more bytes for padding, so the 56-byte
    // input (56 + 9 = 65) spills into a second block.
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        // Text is hashed as its UTF-8 bytes; a zero byte is part of the input.
        {"\xC3\xA9", "4a99557e4033c3539de2eb65472017cad5f9557f7a0625a09f1c3f6e2ba69c4c"},
        {std::string("a\0b", 3), "59b271ae1bbcb1d31d41929817f4b16fb439eb4f31520b5ad1d5ce98920a7138"},
    };
    // A failure prints at most 20 bytes of the input, which keeps the million-byte case readable.
    for (const Case& c : cases) EXPECT_EQ(kiln::Sha256Hex(c.input), c.digest) << c.input.substr(0, 20);
}

}  // namespace
