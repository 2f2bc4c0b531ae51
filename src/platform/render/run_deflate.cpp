#include "render/run_deflate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kiln {
namespace {

// The literal/length alphabet: 0..255 literal bytes, 256 the end of the
// block, 257..285 match lengths.
constexpr int kSymbols = 286;
constexpr int kEndOfBlock = 256;
constexpr int kMinRun = 3;
constexpr int kMaxRun = 258;
constexpr int kMaxBits = 15;
// The alphabet that codes the code lengths, and its order in the header.
constexpr int kLengthSymbols = 19;
constexpr int kMaxLengthBits = 7;
constexpr std::array<uint8_t, kLengthSymbols> kLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                              11, 4,  12, 3, 13, 2, 14, 1, 15};

struct LengthCode {
    uint16_t symbol = 0;
    uint8_t extraBits = 0;
    uint8_t extra = 0;
};

// The 29 length codes (symbols 257..285): the shortest run each stands for,
// and the extra bits that tell how much longer it is.
constexpr int kLengthCodeCount = 29;
constexpr std::array<int, kLengthCodeCount> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                           15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                           67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, kLengthCodeCount> kLengthExtraBits = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                                2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};

constexpr std::array<LengthCode, kMaxRun + 1> MakeLengthCodes() {
    std::array<LengthCode, kMaxRun + 1> codes{};
    for (int c = 0; c < kLengthCodeCount; ++c) {
        const int end = c + 1 == kLengthCodeCount ? kMaxRun : kLengthBase[c + 1] - 1;
        for (int length = kLengthBase[c]; length <= end; ++length)
            codes[length] = {static_cast<uint16_t>(257 + c), static_cast<uint8_t>(kLengthExtraBits[c]),
                             static_cast<uint8_t>(length - kLengthBase[c])};
    }
    return codes;
}
constexpr std::array<LengthCode, kMaxRun + 1> kLengthCodes = MakeLengthCodes();

// Length of the run of prev that starts at in[0], at most most bytes.
size_t RunOf(uint8_t prev, const uint8_t* in, size_t most) {
    const uint64_t pattern = 0x0101010101010101ull * prev;
    size_t r = 0;
    while (r + 8 <= most) {
        uint64_t word;
        std::memcpy(&word, in + r, 8);
        if (word != pattern) break;
        r += 8;
    }
    while (r < most && in[r] == prev) ++r;
    return r;
}

// Input bytes of one block: its tokens fit a buffer on the stack, and their
// counts the 23 bits a sort key leaves them.
constexpr size_t kBlockBytes = 32768;

// Huffman code lengths for count[0..n), none longer than maxBits; unused
// symbols get 0. At least two symbols get a code, so that the code is
// complete, as strict decoders require.
void BuildLengths(const uint32_t* count, int n, int maxBits, uint8_t* lengths) {
    // Leaves as weight << 9 | symbol, so that a plain sort orders them.
    static_assert(kBlockBytes + 1 < (1u << 23));
    std::array<uint32_t, kSymbols> leaf{};
    int m = 0;
    for (int s = 0; s < n; ++s) {
        lengths[s] = 0;
        if (count[s]) leaf[m++] = count[s] << 9 | static_cast<uint32_t>(s);
    }
    for (int s = 0; m < 2; ++s) {
        if (!count[s]) leaf[m++] = 1u << 9 | static_cast<uint32_t>(s);
    }
    // Nodes: leaves 0..m-1 in rising weight, then the inner nodes in the
    // order they are made, which is also rising weight (two queues).
    std::array<uint32_t, 2 * kSymbols> weight{};
    std::array<uint16_t, 2 * kSymbols> parent{};
    std::array<uint8_t, 2 * kSymbols> depth{};
    for (;;) {
        std::sort(leaf.begin(), leaf.begin() + m);
        for (int i = 0; i < m; ++i) weight[i] = leaf[i] >> 9;
        int nextLeaf = 0, nextInner = m, made = m;
        auto take = [&]() {
            if (nextLeaf < m && (nextInner == made || weight[nextLeaf] <= weight[nextInner]))
                return nextLeaf++;
            return nextInner++;
        };
        while (made < 2 * m - 1) {
            const int a = take();
            const int b = take();
            weight[made] = weight[a] + weight[b];
            parent[a] = parent[b] = static_cast<uint16_t>(made);
            ++made;
        }
        const int root = made - 1;
        depth[root] = 0;
        int deepest = 0;
        for (int i = root - 1; i >= 0; --i) {
            depth[i] = static_cast<uint8_t>(depth[parent[i]] + 1);
            if (i < m) deepest = std::max<int>(deepest, depth[i]);
        }
        if (deepest <= maxBits) {
            for (int i = 0; i < m; ++i) lengths[leaf[i] & 511] = depth[i];
            return;
        }
        // Too deep: flatten the weights and build again. Equal weights give a
        // balanced code, so this ends.
        for (int i = 0; i < m; ++i) leaf[i] = (((leaf[i] >> 9) + 1) / 2) << 9 | (leaf[i] & 511);
    }
}

// Canonical codes for the lengths, bit-reversed: deflate sends codes from
// their first bit, and the writer puts bits in from the lowest.
void BuildCodes(const uint8_t* lengths, int n, uint16_t* codes) {
    std::array<uint16_t, kMaxBits + 2> perLength{};
    for (int s = 0; s < n; ++s) ++perLength[lengths[s]];
    perLength[0] = 0;
    std::array<uint16_t, kMaxBits + 2> next{};
    uint16_t code = 0;
    for (int bits = 1; bits <= kMaxBits; ++bits) {
        code = static_cast<uint16_t>((code + perLength[bits - 1]) << 1);
        next[bits] = code;
    }
    for (int s = 0; s < n; ++s) {
        const int len = lengths[s];
        if (!len) continue;
        uint32_t c = next[len]++;
        c = (c & 0x5555) << 1 | (c >> 1 & 0x5555);
        c = (c & 0x3333) << 2 | (c >> 2 & 0x3333);
        c = (c & 0x0f0f) << 4 | (c >> 4 & 0x0f0f);
        c = (c & 0x00ff) << 8 | (c >> 8 & 0x00ff);
        codes[s] = static_cast<uint16_t>(c >> (16 - len));
    }
}

// Bits from the lowest up. Every put stores eight bytes and keeps the ones
// it completed, without a branch: the caller leaves eight spare bytes at the
// end. At most 32 bits a put.
class BitWriter {
public:
    explicit BitWriter(uint8_t* out) : out_(out) {}
    void Put(uint32_t value, int bits) {
        buffer_ |= static_cast<uint64_t>(value) << count_;
        count_ += bits;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(out_, &buffer_, 8);
        } else {
            for (int i = 0; i < 8; ++i) out_[i] = static_cast<uint8_t>(buffer_ >> (8 * i));
        }
        const int whole = count_ & ~7;
        out_ += whole >> 3;
        buffer_ >>= whole;
        count_ -= whole;
    }
    uint8_t* at() const { return out_; }
    void MoveTo(uint8_t* out) { out_ = out; }
    // Pads with zeros to the next byte boundary.
    uint8_t* Align() {
        if (count_ > 0) Put(0, 8 - count_);
        return out_;
    }

private:
    uint8_t* out_;
    uint64_t buffer_ = 0;
    int count_ = 0;
};

// One code length, or a run of them, in the header's own alphabet: 16
// repeats the last length 3..6 times, 17 and 18 are 3..10 and 11..138 zeros.
struct LengthToken {
    uint8_t symbol;
    uint8_t extra;
};

int TokenizeLengths(const uint8_t* lengths, int n, LengthToken* tokens) {
    int t = 0;
    for (int i = 0; i < n;) {
        const uint8_t v = lengths[i];
        int r = 1;
        while (i + r < n && lengths[i + r] == v) ++r;
        i += r;
        if (v == 0) {
            while (r >= 11) {
                const int k = std::min(r, 138);
                tokens[t++] = {18, static_cast<uint8_t>(k - 11)};
                r -= k;
            }
            if (r >= 3) {
                tokens[t++] = {17, static_cast<uint8_t>(r - 3)};
                r = 0;
            }
        } else {
            tokens[t++] = {v, 0};
            --r;
            while (r >= 3) {
                const int k = std::min(r, 6);
                tokens[t++] = {16, static_cast<uint8_t>(k - 3)};
                r -= k;
            }
        }
        for (; r > 0; --r) tokens[t++] = {v, 0};
    }
    return t;
}

constexpr int ExtraBitsOfLengthSymbol(int symbol) {
    return symbol == 16 ? 2 : symbol == 17 ? 3 : symbol == 18 ? 7 : 0;
}

// A token is a literal byte (0..255) or a run (256 + its length - 3).
struct Tokens {
    std::array<uint16_t, kBlockBytes> token;
    size_t size = 0;
    std::array<uint32_t, kSymbols> count{};
};

void AddLiteral(uint8_t b, Tokens& t) {
    t.token[t.size++] = b;
    ++t.count[b];
}

// Adds the run of in[i - 1] that starts at in[i] when it is long enough;
// returns its length, or 0.
size_t AddRunAt(const uint8_t* in, size_t i, size_t end, Tokens& t) {
    const size_t r = RunOf(in[i - 1], in + i, std::min<size_t>(kMaxRun, end - i));
    if (r < kMinRun) return 0;
    const LengthCode& c = kLengthCodes[r];
    t.token[t.size++] = static_cast<uint16_t>(256 + r - kMinRun);
    ++t.count[c.symbol];
    return r;
}

// Tokens of in[begin, end): a byte equal to the one before it (which may lie
// before begin) starts a run when at least kMinRun of them follow.
void Tokenize(const uint8_t* in, size_t begin, size_t end, Tokens& t) {
    t.size = 0;
    t.count.fill(0);
    size_t i = begin;
    if (i == 0 && i < end) AddLiteral(in[i++], t);
#if defined(__SSE2__)
    // Sixteen bytes a step: where none of them starts a run (it and the two
    // after it equal to the byte before), all sixteen are literals.
    while (i + 16 + 2 <= end) {
        auto load = [&](size_t at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at)); };
        const __m128i before = load(i - 1), here = load(i), next = load(i + 1), after = load(i + 2);
        const __m128i starts =
            _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(here, before), _mm_cmpeq_epi8(next, here)),
                          _mm_cmpeq_epi8(after, next));
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(starts));
        if (!mask) {
            const __m128i zero = _mm_setzero_si128();
            auto* to = reinterpret_cast<__m128i*>(t.token.data() + t.size);
            _mm_storeu_si128(to, _mm_unpacklo_epi8(here, zero));
            _mm_storeu_si128(to + 1, _mm_unpackhi_epi8(here, zero));
            t.size += 16;
            for (size_t k = 0; k < 16; ++k) ++t.count[in[i + k]];
            i += 16;
            continue;
        }
        const size_t literals = static_cast<size_t>(__builtin_ctz(mask));
        for (size_t k = 0; k < literals; ++k) AddLiteral(in[i + k], t);
        i += literals;
        i += AddRunAt(in, i, end, t);
    }
#endif
    while (i < end) {
        if (in[i] == in[i - 1]) {
            if (const size_t r = AddRunAt(in, i, end, t)) {
                i += r;
                continue;
            }
        }
        AddLiteral(in[i++], t);
    }
    t.count[kEndOfBlock] = 1;
}

// Writes one block of the tokens, growing out as it needs.
void WriteBlock(const Tokens& t, bool final, std::vector<uint8_t>& out, BitWriter& w) {
    std::array<uint8_t, kSymbols> lengths{};
    BuildLengths(t.count.data(), kSymbols, kMaxBits, lengths.data());
    std::array<uint16_t, kSymbols> codes{};
    BuildCodes(lengths.data(), kSymbols, codes.data());
    // Two distance codes of one bit, distance 1 and an unused 2: a complete
    // code, which every decoder takes.
    constexpr int kDistances = 2;
    int literalCodes = kSymbols;
    while (literalCodes > 257 && lengths[literalCodes - 1] == 0) --literalCodes;

    std::array<uint8_t, kSymbols + kDistances> allLengths{};
    std::copy(lengths.begin(), lengths.begin() + literalCodes, allLengths.begin());
    allLengths[literalCodes] = allLengths[literalCodes + 1] = 1;
    std::array<LengthToken, kSymbols + kDistances> lengthTokens{};
    const int tokenCount = TokenizeLengths(allLengths.data(), literalCodes + kDistances, lengthTokens.data());
    std::array<uint32_t, kLengthSymbols> lengthCount{};
    for (int i = 0; i < tokenCount; ++i) ++lengthCount[lengthTokens[i].symbol];
    std::array<uint8_t, kLengthSymbols> lengthLengths{};
    BuildLengths(lengthCount.data(), kLengthSymbols, kMaxLengthBits, lengthLengths.data());
    std::array<uint16_t, kLengthSymbols> lengthCodes{};
    BuildCodes(lengthLengths.data(), kLengthSymbols, lengthCodes.data());
    int headerLengths = kLengthSymbols;
    while (headerLengths > 4 && lengthLengths[kLengthOrder[headerLengths - 1]] == 0) --headerLengths;

    // The size is known now: room for it, the sync flush and the writer's
    // spare bytes, so that the writing loop never checks.
    uint64_t bits = 3 + 5 + 5 + 4 + 3ull * headerLengths;
    for (int i = 0; i < tokenCount; ++i)
        bits += lengthLengths[lengthTokens[i].symbol] + ExtraBitsOfLengthSymbol(lengthTokens[i].symbol);
    for (int s = 0; s < kSymbols; ++s) bits += static_cast<uint64_t>(t.count[s]) * lengths[s];
    // A run's extra bits and its one-bit distance.
    for (int c = 0; c < kLengthCodeCount; ++c)
        bits += static_cast<uint64_t>(t.count[257 + c]) * static_cast<uint64_t>(kLengthExtraBits[c] + 1);
    const size_t at = static_cast<size_t>(w.at() - out.data());
    out.resize(at + bits / 8 + 1 + 5 + 8);
    w.MoveTo(out.data() + at);

    w.Put(final ? 1u : 0u, 1);
    w.Put(2, 2);  // dynamic Huffman codes
    w.Put(static_cast<uint32_t>(literalCodes - 257), 5);
    w.Put(kDistances - 1, 5);
    w.Put(static_cast<uint32_t>(headerLengths - 4), 4);
    for (int i = 0; i < headerLengths; ++i) w.Put(lengthLengths[kLengthOrder[i]], 3);
    for (int i = 0; i < tokenCount; ++i) {
        const LengthToken& lt = lengthTokens[i];
        w.Put(lengthCodes[lt.symbol], lengthLengths[lt.symbol]);
        if (const int extra = ExtraBitsOfLengthSymbol(lt.symbol)) w.Put(lt.extra, extra);
    }
    // Every token's bits and their count in one word, a run's length code,
    // extra bits and one-bit distance together (at most 21 bits): one put a
    // token.
    std::array<uint32_t, 256 + kMaxRun - kMinRun + 1> sent{};
    for (int b = 0; b < 256; ++b) sent[b] = codes[b] | static_cast<uint32_t>(lengths[b]) << 24;
    for (int r = kMinRun; r <= kMaxRun; ++r) {
        const LengthCode& c = kLengthCodes[r];
        const uint32_t n = lengths[c.symbol];
        sent[256 + r - kMinRun] = (codes[c.symbol] | static_cast<uint32_t>(c.extra) << n) |
                                  (n + c.extraBits + 1) << 24;  // the distance code's bit is 0
    }
    for (size_t k = 0; k < t.size; ++k) {
        const uint32_t s = sent[t.token[k]];
        w.Put(s & 0xffffff, static_cast<int>(s >> 24));
    }
    w.Put(codes[kEndOfBlock], lengths[kEndOfBlock]);
}

}  // namespace

void DeflateRuns(const uint8_t* in, size_t size, bool last, std::vector<uint8_t>& out) {
    Tokens tokens;
    BitWriter w(out.data() + out.size());
    size_t begin = 0;
    do {
        const size_t end = std::min(size, begin + kBlockBytes);
        Tokenize(in, begin, end, tokens);
        WriteBlock(tokens, last && end == size, out, w);
        begin = end;
    } while (begin < size);
    if (!last) w.Put(0, 3);  // an empty stored block: not final, type 0
    uint8_t* end = w.Align();
    if (!last) {
        static constexpr uint8_t kEmptyStored[4] = {0x00, 0x00, 0xff, 0xff};
        std::memcpy(end, kEmptyStored, 4);
        end += 4;
    }
    out.resize(static_cast<size_t>(end - out.data()));
}

}  // namespace kiln
