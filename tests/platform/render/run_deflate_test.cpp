// The run deflater's pieces, joined in order, inflate with zlib to exactly
// the bytes given, whatever mix of noise, runs and skewed bytes they hold.
#include "render/run_deflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace kiln {
namespace {

// Raw inflate of the whole stream; false unless it ends exactly where the
// data does with the final block.
bool Inflates(const std::vector<uint8_t>& stream, std::vector<uint8_t>& out, size_t expected) {
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) return false;
    out.assign(expected + 16, 0);
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int r = inflate(&z, Z_FINISH);
    out.resize(out.size() - z.avail_out);
    const bool whole = r == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    return whole;
}

std::vector<uint8_t> Noise(size_t n, uint32_t seed, int spread) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v) b = static_cast<uint8_t>(rng() % static_cast<uint32_t>(spread));
    return v;
}

// Counts of 1, 2, 3, 5, 8... for 22 bytes, never one twice in a row: with
// the end of the block's one, an optimal code for that is 22 bits deep,
// past deflate's 15.
std::vector<uint8_t> FibonacciCounts() {
    std::vector<uint8_t> bytes;
    uint32_t a = 1, b = 2;
    for (int i = 21; i >= 0; --i) {
        bytes.insert(bytes.end(), a, static_cast<uint8_t>(i));
        const uint32_t next = a + b;
        a = b;
        b = next;
    }
    // Most frequent first, laid on the even places and then the odd ones.
    std::reverse(bytes.begin(), bytes.end());
    std::vector<uint8_t> spread(bytes.size());
    size_t at = 0;
    for (const uint8_t v : bytes) {
        spread[at] = v;
        at += 2;
        if (at >= spread.size()) at = 1;
    }
    return spread;
}

struct Case {
    std::string name;
    std::vector<std::vector<uint8_t>> pieces;
};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    cases.push_back({"one byte", {{7}}});
    cases.push_back({"two equal bytes", {{9, 9}}});
    cases.push_back({"a run of exactly three after its byte", {{5, 5, 5, 5}}});
    cases.push_back({"runs of every length across the longest", {}});
    std::vector<uint8_t> runs;
    for (int length = 1; length <= 600; length += 7)
        runs.insert(runs.end(), static_cast<size_t>(length), static_cast<uint8_t>(length));
    cases.back().pieces = {runs};
    cases.push_back({"all 256 byte values", {}});
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
    cases.back().pieces = {all};
    cases.push_back({"uniform noise", {Noise(20000, 1, 256)}});
    cases.push_back({"noise over three blocks", {Noise(70000, 8, 256)}});
    // Skewed counts, long codes: a few bytes very often, many just once.
    std::vector<uint8_t> skewed = Noise(30000, 2, 3);
    for (int i = 0; i < 256; ++i) skewed[static_cast<size_t>(i) * 97] = static_cast<uint8_t>(i);
    cases.push_back({"skewed counts", {skewed}});
    cases.push_back({"Fibonacci counts, deeper than a code may be", {FibonacciCounts()}});
    cases.push_back({"zeros", {std::vector<uint8_t>(70000, 0)}});
    // Filtered rows: flat sky, then sand noise, in bands, one of them a
    // single byte.
    cases.push_back({"bands of rows",
                     {std::vector<uint8_t>(3841, 0),
                      Noise(3841, 3, 40),
                      {2},
                      Noise(19205, 4, 256),
                      std::vector<uint8_t>(19205, 0)}});
    return cases;
}

TEST(RunDeflate, PiecesJoinIntoOneStreamOfTheBytesGiven) {
    for (const Case& c : Cases()) {
        std::vector<uint8_t> stream, whole;
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            const size_t before = stream.size();
            DeflateRuns(c.pieces[i].data(), c.pieces[i].size(), i + 1 == c.pieces.size(), stream);
            EXPECT_GT(stream.size(), before) << c.name;
            whole.insert(whole.end(), c.pieces[i].begin(), c.pieces[i].end());
        }
        std::vector<uint8_t> got;
        ASSERT_TRUE(Inflates(stream, got, whole.size())) << c.name;
        EXPECT_EQ(got, whole) << c.name;
    }
}

TEST(RunDeflate, ShrinksRunsAndStaysNearTheSizeOfNoise) {
    std::vector<uint8_t> out;
    const std::vector<uint8_t> zeros(20000, 0);
    DeflateRuns(zeros.data(), zeros.size(), true, out);
    EXPECT_LT(out.size(), 400u) << "a run costs a few bits per 258 bytes";
    out.clear();
    const std::vector<uint8_t> noise = Noise(20000, 5, 256);
    DeflateRuns(noise.data(), noise.size(), true, out);
    EXPECT_LT(out.size(), noise.size() + noise.size() / 8 + 512) << "within the room the header promises";
    out.clear();
    const std::vector<uint8_t> small = Noise(20000, 6, 16);
    DeflateRuns(small.data(), small.size(), true, out);
    EXPECT_LT(out.size(), small.size() / 2 + 512) << "sixteen values take about four bits each";
}

}  // namespace
}  // namespace kiln
