#include "render/png_file.h"

#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace kiln {
namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    const uint8_t b[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                          static_cast<uint8_t>(v)};
    out.insert(out.end(), b, b + 4);
}

// Appends a chunk: length, type, data, CRC of type and data.
void PutChunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
    PutU32(out, static_cast<uint32_t>(size));
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    if (size) out.insert(out.end(), data, data + size);
    const uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(size + 4));
    PutU32(out, static_cast<uint32_t>(crc));
}

}  // namespace

bool WritePng(const std::string& path, const PixelImage& image, std::string& error) {
    if (image.empty() || image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
        error = "no pixels";
        return false;
    }
    bool opaque = true;
    for (size_t i = 3; i < image.rgba.size() && opaque; i += 4) opaque = image.rgba[i] == 255;
    const int channels = opaque ? 3 : 4;
    const size_t w = static_cast<size_t>(image.width), h = static_cast<size_t>(image.height);
    const size_t rowBytes = w * static_cast<size_t>(channels);

    // Rows with their filter byte: "up" (the difference to the row above)
    // suits the gradients and flat areas of the game's pictures.
    std::vector<uint8_t> raw((rowBytes + 1) * h);
    std::vector<uint8_t> prev(rowBytes, 0), row(rowBytes);
    for (size_t y = 0; y < h; ++y) {
        const uint8_t* src = image.rgba.data() + y * w * 4;
        if (opaque) {
            for (size_t x = 0; x < w; ++x) std::memcpy(&row[x * 3], src + x * 4, 3);
        } else {
            std::memcpy(row.data(), src, rowBytes);
        }
        uint8_t* dst = raw.data() + y * (rowBytes + 1);
        dst[0] = 2;
        for (size_t i = 0; i < rowBytes; ++i) dst[1 + i] = static_cast<uint8_t>(row[i] - prev[i]);
        prev.swap(row);
    }

    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_SPEED) != Z_OK) {
        error = "compression failed";
        return false;
    }

    std::vector<uint8_t> file;
    file.reserve(packedSize + 64);
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    file.insert(file.end(), kSignature, kSignature + 8);
    std::vector<uint8_t> header;
    PutU32(header, static_cast<uint32_t>(w));
    PutU32(header, static_cast<uint32_t>(h));
    header.push_back(8);                        // bits per channel
    header.push_back(opaque ? 2 : 6);           // truecolour, with alpha or not
    header.insert(header.end(), {0, 0, 0});     // deflate, adaptive filters, no interlace
    PutChunk(file, "IHDR", header.data(), header.size());
    PutChunk(file, "IDAT", packed.data(), packedSize);
    PutChunk(file, "IEND", nullptr, 0);

    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = std::string("cannot open for writing: ") + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        std::remove(path.c_str());
        error = "cannot write the file";
        return false;
    }
    return true;
}

}  // namespace kiln
