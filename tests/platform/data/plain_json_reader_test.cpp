#include "data/plain_json_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {
using kiln::json::Json;

// Equal in kind as well as value: the library's own comparison takes 1 and
// 1.0 (or an unsigned and a signed 1) as the same, a record reading them
// does not.
bool SameKind(const Json& a, const Json& b) {
    if (a.type() != b.type()) return false;
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
            if (i.key() != j.key() || !SameKind(*i, *j)) return false;
        }
        return true;
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t k = 0; k < a.size(); ++k) {
            if (!SameKind(a[k], b[k])) return false;
        }
        return true;
    }
    if (a.is_number_float()) {
        const double x = a.get<double>(), y = b.get<double>();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    return a == b;
}

// What the library parser makes of the text, or nothing when it refuses it.
std::optional<Json> LibraryReading(const std::string& text) {
    try {
        return Json::parse(text);
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

// Whatever the plain reader takes, it reads as the library does; what it
// leaves, kiln::json::Parse hands to the library with its reason.
void ExpectLibraryReading(const std::string& text) {
    Json plain = "untouched";
    const bool taken = kiln::json::ReadPlainJson(text, plain);
    const std::optional<Json> library = LibraryReading(text);
    if (taken) {
        ASSERT_TRUE(library) << "taken, yet the library refuses: " << text;
        EXPECT_TRUE(SameKind(plain, *library)) << text << " read as " << plain.dump() << ", library " << library->dump();
    } else {
        EXPECT_EQ(plain, Json("untouched")) << text;
    }
    Json parsed;
    std::string error;
    EXPECT_EQ(kiln::json::Parse(text, parsed, &error), library.has_value()) << text;
    if (library) {
        EXPECT_TRUE(SameKind(parsed, *library)) << text;
    } else {
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(PlainJsonReader, ReadsAsTheLibraryDoes) {
    const char* texts[] = {
        "0", "-0", "-0.0", "7", "-7", "1.5", "1e5", "1E-5", "-123.456e+7", "0.1",
        "18446744073709551615", "18446744073709551616", "-9223372036854775808", "-9223372036854775809",
        "1e400", "-1e400", "1e-400", "4.9e-324", "2.2250738585072011e-308", "1.7976931348623157e308",
        "123456789012345678901234567890e-10", "01", "1.", ".5", "1.e5", "1e+", "-", "--1", "+1",
        "true", "false", "null", "tru", "nul", "[]", "{}", " [ ] ", "\t\r\n5\t", "1 2", "",
        "[1,]", "{\"a\":1,}", "{\"a\" 1}", "{1:2}", "[1 2]", "{\"a\":1,\"a\":2,\"b\":3}", "{\"a\":{\"b\":1},\"a\":[2]}",
        "\"plain\"", "\"a\\/b\\\"c\\\\d\\n\\t\\r\\b\\f\"", "\"\\u0041\\u00e9\"", "\"\\x\"", "\"open", "\"tab\there\"",
        "\"\x7f\"", "\"caf\xc3\xa9\"", "\"bad \xff byte\"", "\xef\xbb\xbf{\"bom\":1}", "/* note */ 1",
        "{\"x\":{\"y\":[1,2,{\"z\":null}],\"w\":-2.5e-3},\"list\":[true,false,\"s\"]}",
    };
    for (const char* text : texts) ExpectLibraryReading(text);
    ExpectLibraryReading(std::string(300, '[') + std::string(300, ']'));
}

// Small damage anywhere in a settings-like document: every variant read
// plainly reads as the library reads it.
TEST(PlainJsonReader, DamagedDocumentsReadAsTheLibraryDoes) {
    const std::string document =
        "{\n    \"Name\": \"Sandglide\",\n    \"ID\": 1207,\n    \"Scale\": 0.64,\n    \"Offset\": -12,\n"
        "    \"On\": true,\n    \"None\": null,\n    \"List\": [1, 2.5e3, \"x\\n\"],\n"
        "    \"Nested\": {\"Use\": false, \"Deep\": [[], {}]}\n}\n";
    const std::string alphabet = "{}[]\",:0123456789-+.eEtrufalsn \\/\n";
    std::mt19937 random(7);
    ExpectLibraryReading(document);
    for (int k = 0; k < 800; ++k) {
        std::string text = document;
        for (int edits = 1 + static_cast<int>(random() % 3); edits > 0 && !text.empty(); --edits) {
            const size_t at = random() % text.size();
            const char c = alphabet[random() % alphabet.size()];
            switch (random() % 3) {
                case 0: text[at] = c; break;
                case 1: text.erase(at, 1); break;
                default: text.insert(at, 1, c); break;
            }
        }
        ExpectLibraryReading(text);
    }
}

}  // namespace
