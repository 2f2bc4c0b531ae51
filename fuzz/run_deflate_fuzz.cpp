// The run deflater: the input, cut into pieces where its first byte says,
// deflated piece by piece and joined, must inflate to exactly the input.
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_check.h"
#include "render/run_deflate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte is the length of every piece but the last, in units of
    // 64 bytes (0: one piece); the rest is the data.
    const size_t piece = static_cast<size_t>(data[0]) * 64;
    const uint8_t* in = data + 1;
    const size_t n = size - 1;
    if (n == 0) return 0;
    std::vector<uint8_t> stream;
    for (size_t at = 0; at < n;) {
        const size_t take = piece == 0 ? n - at : std::min(piece, n - at);
        kiln::DeflateRuns(in + at, take, at + take == n, stream);
        at += take;
    }
    std::vector<uint8_t> out(n + 64);
    z_stream z{};
    FUZZ_CHECK(inflateInit2(&z, -15) == Z_OK, "inflate starts");
    z.next_in = stream.data();
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int r = inflate(&z, Z_FINISH);
    const size_t produced = out.size() - z.avail_out;
    const bool consumed = z.avail_in == 0;
    inflateEnd(&z);
    FUZZ_CHECK(r == Z_STREAM_END, "the stream inflates to its final block");
    FUZZ_CHECK(consumed, "nothing follows the final block");
    FUZZ_CHECK(produced == n, "as many bytes come out as went in");
    for (size_t i = 0; i < n; ++i) FUZZ_CHECK(out[i] == in[i], "the bytes that went in come out");
    return 0;
}
