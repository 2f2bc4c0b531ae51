#pragma once
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "render/pixel_image.h"

namespace kiln {

// Writes a PNG file row by row, compressing as it goes: a 1280x720
// screenshot needs a few bands of rows and milliseconds, not a copy of the
// picture and a tenth of a second. Rows take the "up" filter, which suits
// the game's gradients and flat areas, and are deflated as literals and runs
// (DeflateRuns): what such rows are made of, in a quarter of the time of
// zlib's fastest level.
// Bands of rows are deflated on a few threads at once while the next rows
// arrive (each band a piece of the one stream, ending on a byte boundary,
// with its own checksum that the writer joins in order), so the file is
// done about when its last row is.
class PngWriter {
public:
    // Byte order of the pixels given to WriteRow: BGRA is what a window's
    // frame reads back as without a conversion.
    enum class Order { Rgba, Bgra };
    // Opens path for an image of width x height; alpha false writes RGB
    // (the fourth byte of every pixel is dropped).
    PngWriter(const std::string& path, int width, int height, bool alpha, Order order = Order::Rgba);
    ~PngWriter();
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    // The next row, top to bottom: width pixels of four bytes in the
    // writer's order (straight alpha).
    void WriteRow(const uint8_t* rgba);
    // Completes the file once every row was written; on any failure the
    // file is removed and false returned with the reason in error().
    bool Finish();

private:
    struct Band;
    struct Workers;
    void Fail(const std::string& why);
    void Put(const uint8_t* data, size_t size);
    void PutChunk(const char* type, const uint8_t* data, size_t size);
    // Starts deflating the filled band; waits for (and writes) the oldest
    // ones while too many are in flight.
    void Submit(bool last);
    void WriteOldest();

    std::string path_;
    std::FILE* file_ = nullptr;
    int width_ = 0, height_ = 0, rows_ = 0;
    int channels_ = 4;
    Order order_ = Order::Rgba;
    int bandRows_ = 0;
    size_t inFlight_ = 1;
    uint32_t adler_ = 1;
    std::vector<uint8_t> previous_, current_;
    std::unique_ptr<Band> filling_;
    std::deque<std::unique_ptr<Band>> pending_;
    std::unique_ptr<Workers> workers_;
    std::string error_;
    bool finished_ = false;
};

// The whole image at once: RGB when every pixel is opaque, else RGBA.
bool WritePng(const std::string& path, const PixelImage& image, std::string& error);

}  // namespace kiln
