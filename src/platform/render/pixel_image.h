#pragma once
#include <cstdint>
#include <vector>

#include "render/color.h"

namespace kiln {

// An RGBA image in memory, rows top to bottom, 4 bytes per pixel (R, G, B, A,
// straight alpha). Generated art is painted into one, then uploaded by the
// renderer the first time something draws with it.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    PixelImage() = default;
    PixelImage(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0) {}

    bool empty() const { return width <= 0 || height <= 0; }
    Color At(int x, int y) const;
    // Out-of-range pixels are ignored.
    void Set(int x, int y, const Color& c);
    // Source-over blend of c onto the pixel.
    void Blend(int x, int y, const Color& c);
};

}  // namespace kiln
