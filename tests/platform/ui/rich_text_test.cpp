/*
 * Checks how ParseRichText cuts a string with colour tags into runs of text and colour, and how
 * StripColorTags leaves the text without them. Each case is parsed with white as the base colour,
 * and the whole list of runs is compared, so a wrong split, order or colour fails the case.
 */
#include <gtest/gtest.h>

#include "ui/rich_text.h"

namespace kiln {
namespace {

const Color kWhite(1.0f);
const Color kGold = ColorFromBytes(0xFC, 0xBA, 0x29);
const Color kGreen = ColorFromBytes(0x55, 0xCA, 0x4D);
// The eight-digit form carries alpha last: 0x80 is 128 / 255, about 0.5.
const Color kHalfRed = ColorFromBytes(0xFF, 0x00, 0x00, 0x80);

struct Case {
    const char* text;
    std::vector<TextRun> runs;
};

class RichText : public ::testing::TestWithParam<Case> {};

TEST_P(RichText, SplitsIntoColouredRuns) {
    EXPECT_EQ(ParseRichText(GetParam().text, kWhite), GetParam().runs) << GetParam().text;
}

// The nested case needs the colours to be stacked: closing the green tag goes back to gold, and
// closing gold goes back to white. A tag pair with nothing between yields no run at all, not an
// empty one.
INSTANTIATE_TEST_SUITE_P(
    Tags, RichText,
    ::testing::Values(
        Case{"plain", {{"plain", kWhite}}},
        Case{"<color=#FCBA29>1st</color>", {{"1st", kGold}}},
        Case{"<color=#fcba29>1</color>st", {{"1", kGold}, {"st", kWhite}}},
        Case{"<color=#FF000080>x</color>", {{"x", kHalfRed}}},
        Case{"a<color=#FCBA29>b<color=#55CA4D>c</color>d</color>e",
             {{"a", kWhite}, {"b", kGold}, {"c", kGreen}, {"d", kGold}, {"e", kWhite}}},
        // Unclosed: colours to the end.
        Case{"<color=#55CA4D>YOU", {{"YOU", kGreen}}},
        // Unknown or malformed tags are text.
        Case{"<b>bold</b>", {{"<b>bold</b>", kWhite}}},
        Case{"<color=red>x</color>", {{"<color=red>x</color>", kWhite}}},
        Case{"<color=#12345>x", {{"<color=#12345>x", kWhite}}},
        Case{"<color=#GG0000>x", {{"<color=#GG0000>x", kWhite}}},
        Case{"x</color>", {{"x</color>", kWhite}}},
        Case{"1 < 2 > 0", {{"1 < 2 > 0", kWhite}}},
        Case{"a <", {{"a <", kWhite}}},
        Case{"<color=#FCBA29></color>", {}},
        Case{"PERFECT LANDING\nX4", {{"PERFECT LANDING\nX4", kWhite}}}),
    [](const ::testing::TestParamInfo<Case>& info) { return "case" + std::to_string(info.index); });

// Only colour tags are taken out; the <i> is ordinary text to this parser and stays.
TEST(RichTextStrip, LeavesTheVisibleText) {
    EXPECT_EQ(StripColorTags("<color=#727272>5th</color> <i>"), "5th <i>");
}

}  // namespace
}  // namespace kiln
