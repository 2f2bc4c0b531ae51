#include "render/png_file.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>

namespace kiln {
namespace {

constexpr size_t kChunkBytes = 1 << 16;

void PutU32(uint8_t* at, uint32_t v) {
    at[0] = static_cast<uint8_t>(v >> 24);
    at[1] = static_cast<uint8_t>(v >> 16);
    at[2] = static_cast<uint8_t>(v >> 8);
    at[3] = static_cast<uint8_t>(v);
}

}  // namespace

struct PngWriter::Deflate {
    z_stream stream{};
    bool open = false;
    ~Deflate() {
        if (open) deflateEnd(&stream);
    }
};

PngWriter::PngWriter(const std::string& path, int width, int height, bool alpha)
    : path_(path), width_(width), height_(height), channels_(alpha ? 4 : 3) {
    if (width <= 0 || height <= 0) {
        error_ = "no pixels";
        return;
    }
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        error_ = std::string("cannot open for writing: ") + std::strerror(errno);
        return;
    }
    deflate_ = std::make_unique<Deflate>();
    if (deflateInit(&deflate_->stream, Z_BEST_SPEED) != Z_OK) {
        Fail("compression failed");
        return;
    }
    deflate_->open = true;
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(channels_);
    previous_.assign(rowBytes, 0);
    if (channels_ == 3) current_.resize(rowBytes);
    filtered_.resize(rowBytes + 1);
    out_.resize(kChunkBytes);

    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    uint8_t header[8 + 25];
    std::memcpy(header, kSignature, 8);
    uint8_t* ihdr = header + 8;
    PutU32(ihdr, 13);
    std::memcpy(ihdr + 4, "IHDR", 4);
    PutU32(ihdr + 8, static_cast<uint32_t>(width));
    PutU32(ihdr + 12, static_cast<uint32_t>(height));
    ihdr[16] = 8;                // bits per channel
    ihdr[17] = alpha ? 6 : 2;    // truecolour, with alpha or not
    ihdr[18] = ihdr[19] = ihdr[20] = 0;  // deflate, adaptive filters, no interlace
    PutU32(ihdr + 21, static_cast<uint32_t>(crc32(0L, ihdr + 4, 17)));
    Put(header, sizeof header);
}

PngWriter::~PngWriter() {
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

// Deflates what is queued and writes each full output buffer as one IDAT chunk.
void PngWriter::FlushChunk(bool finish) {
    z_stream& z = deflate_->stream;
    for (;;) {
        z.next_out = out_.data();
        z.avail_out = static_cast<uInt>(out_.size());
        const int r = deflate(&z, finish ? Z_FINISH : Z_NO_FLUSH);
        if (r == Z_STREAM_ERROR) {
            Fail("compression failed");
            return;
        }
        const size_t produced = out_.size() - z.avail_out;
        if (produced) {
            uint8_t head[8];
            PutU32(head, static_cast<uint32_t>(produced));
            std::memcpy(head + 4, "IDAT", 4);
            uLong crc = crc32(0L, head + 4, 4);
            crc = crc32(crc, out_.data(), static_cast<uInt>(produced));
            uint8_t tail[4];
            PutU32(tail, static_cast<uint32_t>(crc));
            Put(head, 8);
            Put(out_.data(), produced);
            Put(tail, 4);
        }
        if (finish ? r == Z_STREAM_END : (z.avail_in == 0 && z.avail_out != 0)) return;
    }
}

void PngWriter::WriteRow(const uint8_t* rgba) {
    if (!ok() || rows_ >= height_) return;
    // "Up": each byte as the difference to the byte above it. RGB rows are
    // packed first, so that the difference is one plain loop over bytes.
    const uint8_t* row = rgba;
    if (channels_ == 3) {
        uint8_t* __restrict packed = current_.data();
        const size_t w = static_cast<size_t>(width_);
        for (size_t x = 0; x < w; ++x) {
            packed[x * 3] = rgba[x * 4];
            packed[x * 3 + 1] = rgba[x * 4 + 1];
            packed[x * 3 + 2] = rgba[x * 4 + 2];
        }
        row = packed;
    }
    filtered_[0] = 2;
    uint8_t* __restrict dst = filtered_.data() + 1;
    const uint8_t* __restrict above = previous_.data();
    const size_t n = previous_.size();
    for (size_t i = 0; i < n; ++i) dst[i] = static_cast<uint8_t>(row[i] - above[i]);
    std::memcpy(previous_.data(), row, n);
    z_stream& z = deflate_->stream;
    z.next_in = filtered_.data();
    z.avail_in = static_cast<uInt>(filtered_.size());
    FlushChunk(false);
    ++rows_;
}

bool PngWriter::Finish() {
    if (finished_) return ok();
    finished_ = true;
    if (ok() && rows_ != height_) Fail("not every row was written");
    if (ok()) {
        deflate_->stream.next_in = nullptr;
        deflate_->stream.avail_in = 0;
        FlushChunk(true);
    }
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
