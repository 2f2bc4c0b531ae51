/*
 * Tests turning structs into JSON text and back through the Fields function each struct supplies.
 * WriteRecord emits the fields in the order Fields visits them, and OverwriteRecord lays parsed
 * text over an existing record, so whatever the text doesn't usably supply keeps its earlier
 * value. The tests cover layout, partial and mistyped input, refused text, exact float round
 * trips, clamping of huge numbers and repair of bad UTF-8.
 */
#include "data/json_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {
using kiln::json::OverwriteRecord;
using kiln::json::WriteRecord;

enum class Kind : int { Plain = 0, Golden = 7 };

struct Piece {
    bool unlocked = false;
    // Self is deduced, so the same field list binds to a const record for reading its values and
    // to a mutable one for filling them in.
    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("unlocked", self.unlocked);
    }
};

// Declared out of alphabetical order on purpose: the file must follow it.
struct Progress {
    float volume = 1.0f;
    int zeta = 1;
    bool alpha = true;
    std::string name = "racer";
    Kind kind = Kind::Plain;
    double precise = 0.5;
    std::vector<Piece> pieces;
    // An empty optional is still written, as null, rather than left out.
    std::optional<std::vector<int>> extra;
    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        // The visiting order here, not the member declarations as such, sets the order of the
        // output, so keep the two in step.
        visit("volume", self.volume);
        visit("zeta", self.zeta);
        visit("alpha", self.alpha);
        visit("name", self.name);
        visit("kind", self.kind);
        visit("precise", self.precise);
        visit("pieces", self.pieces);
        visit("extra", self.extra);
    }
};

TEST(JsonRecordTest, WritesFieldsInDeclarationOrderCompactOrIndented) {
    Progress p;
    p.pieces = {Piece{true}, Piece{false}};
    EXPECT_EQ(WriteRecord(p, false),
              R"({"volume":1.0,"zeta":1,"alpha":true,"name":"racer","kind":0,"precise":0.5,)"
              R"("pieces":[{"unlocked":true},{"unlocked":false}],"extra":null})");
    const std::string pretty = WriteRecord(p, true);
    // The 24 characters run through the first field and its newline, then stop after three of the
    // four spaces that indent the second.
    EXPECT_EQ(pretty.substr(0, 24), "{\n    \"volume\": 1.0,\n   ");
    EXPECT_LT(pretty.find("\"zeta\""), pretty.find("\"alpha\""));
}

TEST(JsonRecordTest, OverwriteReplacesPresentKeepsMissingIgnoresUnknown) {
    Progress p;
    p.zeta = 5;
    p.name = "kept";
    p.pieces = {Piece{true}};
    ASSERT_TRUE(
        OverwriteRecord(R"({"alpha": false, "unknown": [1, 2], "kind": 7, "pieces": [{}, {"unlocked": true}],
                                     "extra": [3]})",
                        p));
    EXPECT_FALSE(p.alpha);
    EXPECT_EQ(p.kind, Kind::Golden);
    EXPECT_EQ(p.zeta, 5);
    EXPECT_EQ(p.name, "kept");
    ASSERT_EQ(p.pieces.size(), 2u);  // a present array replaces the whole list
    // The old first piece was unlocked and the new one is an empty object, so false here shows
    // that elements start from defaults instead of merging with the old ones.
    EXPECT_FALSE(p.pieces[0].unlocked);
    EXPECT_TRUE(p.pieces[1].unlocked);
    ASSERT_TRUE(p.extra.has_value());
    EXPECT_EQ(*p.extra, std::vector<int>{3});
}

TEST(JsonRecordTest, MembersOfTheWrongTypeOrRangeAreSkipped) {
    Progress p;
    // 3000000000 is above the int maximum of 2147483647, so zeta is skipped, not wrapped or
    // clamped. A bad member doesn't fail the call: the others are still read.
    ASSERT_TRUE(OverwriteRecord(
        R"({"volume": "loud", "zeta": 3000000000, "alpha": 1, "name": 4, "precise": 2, "pieces": {}})", p));
    EXPECT_EQ(p.volume, 1.0f);
    EXPECT_EQ(p.zeta, 1);
    EXPECT_TRUE(p.alpha);
    EXPECT_EQ(p.name, "racer");
    EXPECT_EQ(p.precise, 2.0);  // an integer is a fine double
    EXPECT_TRUE(p.pieces.empty());
}

TEST(JsonRecordTest, UnparseableOrNonObjectTextIsRefusedWithoutThrowing) {
    const char* texts[] = {"",       "{",  "{\"zeta\": 2,}", "not json",
                           "[1, 2]", "42", "\"text\"",       "{\"zeta\": 2} trailing"};
    for (const char* text : texts) {
        Progress p;
        p.zeta = 9;
        std::string error;
        EXPECT_FALSE(OverwriteRecord(text, p, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        // Some of these texts hold a readable zeta of 2 before the error, so 9 shows that a
        // refused text leaves the record untouched.
        EXPECT_EQ(p.zeta, 9) << text;
    }
}

TEST(JsonRecordTest, FloatsAreWrittenShortAndReadBackExactly) {
    Progress p;
    p.volume = 0.1f;
    // The comma in the search pins the end of the number: a longer form such as 0.10000000149
    // would not match.
    EXPECT_NE(WriteRecord(p, false).find("\"volume\":0.1,"), std::string::npos);

    // The fixed seed gives the same values on every run, so a failure can be repeated.
    std::mt19937 engine(7);
    std::vector<float> values = {0.0f,
                                 -0.0f,
                                 1.0f,
                                 0.7f,
                                 1e-38f,
                                 3.4028235e38f,
                                 1.17549435e-38f,
                                 std::numeric_limits<float>::denorm_min(),
                                 16777217.0f,
                                 0.33333334f};
    for (int i = 0; i < 5000; ++i) {
        // Random bit patterns spread over all exponents, which a uniform range of values would
        // not. Patterns with all exponent bits set are infinities or NaNs, about 1 in 256, and are
        // dropped below.
        uint32_t bits = engine();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        if (std::isfinite(f)) values.push_back(f);
    }
    for (float f : values) {
        Progress in;
        in.volume = f;
        Progress out;
        ASSERT_TRUE(OverwriteRecord(WriteRecord(in, true), out));
        uint32_t a, b;
        // Comparing bits tells -0.0f from 0.0f, which == treats as equal.
        std::memcpy(&a, &f, sizeof a);
        std::memcpy(&b, &out.volume, sizeof b);
        ASSERT_EQ(a, b) << f;
    }
}

// Numbers beyond what a field holds settle on its largest value at the first
// read, so a save and reload changes nothing, and no infinity is written.
TEST(JsonRecordTest, NumbersBeyondTheirTypeClampOnReadAndStayPut) {
    const char* texts[] = {R"({"volume": 1e199, "precise": 1e308})", R"({"volume": -1e39, "precise": -1.7976931348623157e308})"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        Progress first;
        ASSERT_TRUE(OverwriteRecord(text, first));
        EXPECT_EQ(std::fabs(first.volume), std::numeric_limits<float>::max());
        const std::string written = WriteRecord(first, false);
        // The unset extra is written as null too, but it comes last and is followed by a brace, so
        // searching with the comma finds only a null in an earlier field.
        EXPECT_EQ(written.find("null,"), std::string::npos) << written;
        Progress second;
        ASSERT_TRUE(OverwriteRecord(written, second));
        EXPECT_EQ(second.volume, first.volume);
        EXPECT_EQ(second.precise, first.precise);
        EXPECT_EQ(WriteRecord(second, false), written);
    }
    Progress infinite;
    // Here the infinity is set in memory instead of coming from text, so the write has to cope
    // with it; it reads back as the lowest finite float.
    infinite.volume = -std::numeric_limits<float>::infinity();
    Progress back;
    ASSERT_TRUE(OverwriteRecord(WriteRecord(infinite, false), back));
    EXPECT_EQ(back.volume, -std::numeric_limits<float>::max());
}

TEST(JsonRecordTest, InvalidUtf8IsReplacedInsteadOfFailing) {
    Progress p;
    p.name = "bad \xFF byte";
    const std::string text = WriteRecord(p, false);
    Progress back;
    ASSERT_TRUE(OverwriteRecord(text, back));
    // The lone byte FF can't occur in UTF-8; it comes back as U+FFFD, whose encoding is the three
    // bytes EF BF BD, and the text around it is kept.
    EXPECT_EQ(back.name, "bad \xEF\xBF\xBD byte");
}

}  // namespace
