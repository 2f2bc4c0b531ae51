#include "render/png_file.h"

#include "render/run_deflate.h"

#include <zlib.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>

namespace kiln {
namespace {

// Filtered bytes of one band: a 1280x720 screenshot is about 140 bands.
// Small ones keep the bands in flight light (they are alive when the first
// frame's memory peaks) and under the size the allocator maps on its own,
// and keep every worker busy from the first rows on.
constexpr size_t kBandBytes = 20 * 1024;
// Threads deflating bands besides the one reading the rows: a 1280x720
// screenshot's bands take about 7 ms of deflating, a little more than the
// reading thread spends on the same rows, so three keep up with it; each
// more adds a band's memory while the first frame peaks and no speed.
constexpr unsigned kMaxWorkers = 3;

void PutU32(uint8_t* at, uint32_t v) {
    at[0] = static_cast<uint8_t>(v >> 24);
    at[1] = static_cast<uint8_t>(v >> 16);
    at[2] = static_cast<uint8_t>(v >> 8);
    at[3] = static_cast<uint8_t>(v);
}

// Four-byte pixels to three-byte RGB: rgba in RGBA byte order, or BGRA
// (a window's frame) when bgra. The loop the compiler makes of this moves
// a byte at a time; a screenshot has a million pixels.
void PackRgbPlain(const uint8_t* __restrict px, size_t w, bool bgra, uint8_t* __restrict out) {
    const size_t r = bgra ? 2 : 0, b = bgra ? 0 : 2;
    for (size_t x = 0; x < w; ++x) {
        out[x * 3] = px[x * 4 + r];
        out[x * 3 + 1] = px[x * 4 + 1];
        out[x * 3 + 2] = px[x * 4 + b];
    }
}

#if defined(__x86_64__) || defined(__i386__)
// Four pixels a step with one byte shuffle; every x86-64 processor of the
// last fifteen years has it, the plain loop serves the others.
__attribute__((target("ssse3"))) void PackRgbShuffled(const uint8_t* __restrict px, size_t w, bool bgra,
                                                      uint8_t* __restrict out) {
    const __m128i order = bgra ? _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1)
                               : _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    size_t x = 0;
    // Each step stores 16 bytes of which 12 are its pixels: the last steps
    // are left to the plain loop, so that nothing is written past the row.
    for (; x + 6 <= w; x += 4) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px + x * 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x * 3), _mm_shuffle_epi8(in, order));
    }
    PackRgbPlain(px + x * 4, w - x, bgra, out + x * 3);
}

void PackRgb(const uint8_t* px, size_t w, bool bgra, uint8_t* out) {
    static const bool shuffle = __builtin_cpu_supports("ssse3");
    if (shuffle) {
        PackRgbShuffled(px, w, bgra, out);
    } else {
        PackRgbPlain(px, w, bgra, out);
    }
}
#else
void PackRgb(const uint8_t* px, size_t w, bool bgra, uint8_t* out) { PackRgbPlain(px, w, bgra, out); }
#endif

}  // namespace

struct PngWriter::Band {
    std::vector<uint8_t> filtered;
    std::vector<uint8_t> deflated;
    bool ok = false;
    bool done = false;  // guarded by the writer's mutex while a worker may hold it
    uint32_t adler = 1;  // of filtered alone
    // The output is allocated here, on the thread that reads the rows: a
    // worker that allocates nothing gets no memory pool of its own, and the
    // main pool reuses what the frame freed.
    bool Prepare() {
        try {
            deflated.reserve(filtered.size() + filtered.size() / 8 + 512);
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }
    void Compress(bool last) {
        adler = static_cast<uint32_t>(adler32(1L, filtered.data(), static_cast<uInt>(filtered.size())));
        try {
            DeflateRuns(filtered.data(), filtered.size(), last, deflated);
            ok = true;
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
};

// A few threads started with the first band and kept until the file is
// done: starting one for each of a screenshot's forty-odd bands costs the
// reading thread more than the deflating saves.
struct PngWriter::Workers {
    std::mutex mutex;
    std::condition_variable work, finished;
    std::deque<Band*> queue;
    std::vector<std::thread> threads;
    bool stopping = false;

    void Run() {
        std::unique_lock lock(mutex);
        for (;;) {
            work.wait(lock, [this] { return stopping || !queue.empty(); });
            if (queue.empty()) return;
            Band* band = queue.front();
            queue.pop_front();
            lock.unlock();
            band->Compress(false);
            lock.lock();
            band->done = true;
            finished.notify_all();
        }
    }
    // False when no thread could be started at all: the caller deflates.
    bool Give(Band* band, size_t wanted) {
        if (threads.size() < wanted) {
            try {
                threads.emplace_back([this] { Run(); });
            } catch (const std::system_error&) {
                // As many as there are.
            }
        }
        if (threads.empty()) return false;
        {
            std::lock_guard lock(mutex);
            queue.push_back(band);
        }
        work.notify_one();
        return true;
    }
    void WaitFor(const Band& band) {
        std::unique_lock lock(mutex);
        finished.wait(lock, [&band] { return band.done; });
    }
    ~Workers() {
        {
            std::lock_guard lock(mutex);
            queue.clear();
            stopping = true;
        }
        work.notify_all();
        for (std::thread& t : threads) t.join();
    }
};

PngWriter::PngWriter(const std::string& path, int width, int height, bool alpha, Order order)
    : path_(path), width_(width), height_(height), channels_(alpha ? 4 : 3), order_(order) {
    if (width <= 0 || height <= 0) {
        error_ = "no pixels";
        return;
    }
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        error_ = std::string("cannot open for writing: ") + std::strerror(errno);
        return;
    }
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(channels_);
    previous_.assign(rowBytes, 0);
    if (channels_ == 3 || order_ == Order::Bgra) current_.resize(rowBytes);
    bandRows_ = static_cast<int>(std::max<size_t>(1, kBandBytes / (rowBytes + 1)));
    // The thread that reads the rows keeps a core of its own.
    inFlight_ = std::clamp<unsigned>(std::thread::hardware_concurrency(), 2, kMaxWorkers + 1) - 1;
    filling_ = std::make_unique<Band>();
    filling_->filtered.reserve(static_cast<size_t>(bandRows_) * (rowBytes + 1));

    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Put(kSignature, sizeof kSignature);
    uint8_t ihdr[13];
    PutU32(ihdr, static_cast<uint32_t>(width));
    PutU32(ihdr + 4, static_cast<uint32_t>(height));
    ihdr[8] = 8;                      // bits per channel
    ihdr[9] = alpha ? 6 : 2;          // truecolour, with alpha or not
    ihdr[10] = ihdr[11] = ihdr[12] = 0;  // deflate, adaptive filters, no interlace
    PutChunk("IHDR", ihdr, sizeof ihdr);
    // The zlib header: deflate with a 32 KB window, no preset dictionary.
    static constexpr uint8_t kZlibHeader[2] = {0x78, 0x01};
    PutChunk("IDAT", kZlibHeader, sizeof kZlibHeader);
}

PngWriter::~PngWriter() {
    workers_.reset();  // before the bands they may still be deflating
    pending_.clear();
    if (file_) {
        std::fclose(file_);
        std::remove(path_.c_str());
    }
}

void PngWriter::Fail(const std::string& why) {
    if (error_.empty()) error_ = why;
}

void PngWriter::Put(const uint8_t* data, size_t size) {
    if (ok() && file_ && std::fwrite(data, 1, size, file_) != size) Fail("cannot write the file");
}

void PngWriter::PutChunk(const char* type, const uint8_t* data, size_t size) {
    uint8_t head[8];
    PutU32(head, static_cast<uint32_t>(size));
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(0L, head + 4, 4);
    if (size) crc = crc32(crc, data, static_cast<uInt>(size));
    uint8_t tail[4];
    PutU32(tail, static_cast<uint32_t>(crc));
    Put(head, 8);
    if (size) Put(data, size);
    Put(tail, 4);
}

void PngWriter::WriteOldest() {
    std::unique_ptr<Band> band = std::move(pending_.front());
    pending_.pop_front();
    if (workers_) workers_->WaitFor(*band);
    if (!band->ok) Fail("compression failed");
    adler_ = static_cast<uint32_t>(adler32_combine(adler_, band->adler, static_cast<z_off_t>(band->filtered.size())));
    PutChunk("IDAT", band->deflated.data(), band->deflated.size());
}

void PngWriter::Submit(bool last) {
    std::unique_ptr<Band> band = std::move(filling_);
    Band* b = band.get();
    if (!b->Prepare()) {
        Fail("compression failed");
        b->done = true;  // nothing to deflate
    } else {
        if (!last && !workers_) workers_ = std::make_unique<Workers>();
        // The last band finishes the stream here while the others are deflated.
        if (last || !workers_->Give(b, inFlight_)) {
            b->Compress(last);
            b->done = true;
        }
    }
    pending_.push_back(std::move(band));
    while (pending_.size() > (last ? 0 : inFlight_)) WriteOldest();
    if (!last) {
        filling_ = std::make_unique<Band>();
        filling_->filtered.reserve(static_cast<size_t>(bandRows_) * (previous_.size() + 1));
    }
}

void PngWriter::WriteRow(const uint8_t* rgba) {
    if (!ok() || rows_ >= height_) return;
    // "Up": each byte as the difference to the byte above it. RGB rows are
    // packed first, so that the difference is one plain loop over bytes.
    const uint8_t* row = rgba;
    const size_t w = static_cast<size_t>(width_);
    uint8_t* __restrict packed = current_.data();
    if (channels_ == 3) {
        PackRgb(rgba, w, order_ == Order::Bgra, packed);
        row = packed;
    } else if (order_ == Order::Bgra) {
        for (size_t x = 0; x < w; ++x) {
            packed[x * 4] = rgba[x * 4 + 2];
            packed[x * 4 + 1] = rgba[x * 4 + 1];
            packed[x * 4 + 2] = rgba[x * 4];
            packed[x * 4 + 3] = rgba[x * 4 + 3];
        }
        row = packed;
    }
    std::vector<uint8_t>& out = filling_->filtered;
    const size_t n = previous_.size();
    const size_t at = out.size();
    out.resize(at + 1 + n);
    out[at] = 2;
    uint8_t* __restrict dst = out.data() + at + 1;
    const uint8_t* __restrict above = previous_.data();
    for (size_t i = 0; i < n; ++i) dst[i] = static_cast<uint8_t>(row[i] - above[i]);
    std::memcpy(previous_.data(), row, n);
    ++rows_;
    if (rows_ % bandRows_ == 0 && rows_ < height_) Submit(false);
}

bool PngWriter::Finish() {
    if (finished_) return ok();
    finished_ = true;
    if (ok() && rows_ != height_) Fail("not every row was written");
    if (ok()) {
        Submit(true);
        uint8_t adler[4];
        PutU32(adler, adler_);
        PutChunk("IDAT", adler, sizeof adler);
    }
    workers_.reset();
    pending_.clear();
    static constexpr uint8_t kEnd[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};
    Put(kEnd, sizeof kEnd);
    if (file_) {
        if (std::fclose(file_) != 0) Fail("cannot write the file");
        file_ = nullptr;
        if (!ok()) std::remove(path_.c_str());
    }
    return ok();
}

bool WritePng(const std::string& path, const PixelImage& image, std::string& error) {
    if (image.empty() || image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
        error = "no pixels";
        return false;
    }
    bool opaque = true;
    for (size_t i = 3; i < image.rgba.size() && opaque; i += 4) opaque = image.rgba[i] == 255;
    PngWriter writer(path, image.width, image.height, !opaque);
    const size_t rowBytes = static_cast<size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y) writer.WriteRow(image.rgba.data() + static_cast<size_t>(y) * rowBytes);
    const bool ok = writer.Finish();
    if (!ok) error = writer.error();
    return ok;
}

}  // namespace kiln
