#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kiln {

// Raw deflate of one piece of a stream, built for speed on filtered image
// rows: literals and runs of one repeated byte (distance 1), in blocks of
// up to 32 KB of input, each with Huffman codes of its own. Such rows are
// mostly noise, where a general deflater hunts for matches it seldom finds,
// or long runs, where a run is all there is to find. On a game frame this
// takes a quarter of the time of zlib's fastest level, for a file a seventh
// larger.
// The piece begins and ends on a byte boundary and refers to nothing before
// it. One that is not last ends with an empty stored block (what a sync
// flush writes), so pieces deflated apart, joined in order, make one stream.
// Appends to out, which grows only when its spare capacity falls short: for
// filtered rows, size + size / 8 + 512 bytes is room enough.
void DeflateRuns(const uint8_t* in, size_t size, bool last, std::vector<uint8_t>& out);

}  // namespace kiln
