#pragma once
// Internal to the render backend: our own filler for opaque triangles,
// writing straight into a 32-bit offscreen surface. The hills cover most of
// a race frame, and the general software rasteriser spends nearly the whole
// frame on them.
#include <cstdint>
#include <vector>

#include <SDL.h>

namespace kiln {

// Pixels in the surface's own 32-bit format, rows top to bottom.
struct FillTarget {
    uint32_t* pixels = nullptr;
    int pitch = 0;  // in pixels
    SDL_Rect clip{0, 0, 0, 0};
};

// An opaque texture converted once to the target's pixel format.
struct FillTexture {
    std::vector<uint32_t> texels;
    int width = 0;
    int height = 0;
    // Bilinear between texel centres, clamped at the edges; false: nearest.
    bool linear = true;
};

// Fills the indexed triangles (vertex positions in output pixels) with
// samples of texture (nullptr: the plain colour), modulated
// by color (channels of 255 leave the texel as it is; alpha is ignored, the
// caller only sends opaque draws). Pixels whose centres lie inside a
// triangle are filled; a pixel on an edge shared by two triangles is filled
// once, so strips have no cracks. Indices out of range are skipped.
// Pixel layout: 0xAARRGGBB in a native-endian uint32.
void FillTriangles(const FillTarget& target, const FillTexture* texture, SDL_Color color,
                   const SDL_Vertex* vertices, int vertexCount, const int* indices, int indexCount);

}  // namespace kiln
