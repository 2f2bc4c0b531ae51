#pragma once
// Internal to the render backend: our own filler for opaque triangles,
// writing straight into a 32-bit offscreen surface. The hills cover most of
// a race frame, and the general software rasteriser spends nearly the whole
// frame on them.
#include <cstdint>
#include <vector>

#include <SDL.h>
#include <glm/glm.hpp>

namespace kiln {

// Pixels in the surface's own 32-bit format, rows top to bottom.
struct FillTarget {
    uint32_t* pixels = nullptr;
    int pitch = 0;  // in pixels
    SDL_Rect clip{0, 0, 0, 0};
};

// A texture converted once to the target's pixel format, colours
// premultiplied by alpha.
struct FillTexture {
    int width = 0;
    int height = 0;
    // Every texel has full alpha: drawn without blending.
    bool opaque = true;
    // Texels outside [visibleMin, visibleMax) are all clear (alpha 0), so a
    // blend leaves whatever lies under them as it was.
    glm::ivec2 visibleMin{0, 0}, visibleMax{0, 0};
    // Linear between texel centres along axes the texture is stretched on,
    // clamped at the edges; false: nearest.
    bool linear = true;

    // Copies w x h texels (rows top to bottom) and sets opaque from them.
    void Assign(const uint32_t* texels, int w, int h);
    // Replaces the texels of the part (x, y, w, h) of an assigned texture
    // with w x h texels: the same result as assigning the whole, except that
    // the visible bounds may stay wider than they need to.
    void Update(const uint32_t* texels, int x, int y, int w, int h);
    // Texel (x, y) for x in [-kBorder, width + kBorder), y likewise: the
    // edges repeat outwards so samples just outside need no clamping.
    const uint32_t* origin() const { return texels_.data() + kBorder * stride_ + kBorder; }
    int stride() const { return stride_; }
    // Laid out as the texels: 1 where a texel and its right, lower and
    // lower-right neighbours are all clear (a linear sample there is clear);
    // nullptr for an opaque texture.
    const uint8_t* clearBlocks() const {
        return clearBlocks_.empty() ? nullptr : clearBlocks_.data() + kBorder * stride_ + kBorder;
    }
    bool empty() const { return texels_.empty(); }
    static constexpr int kBorder = 2;

private:
    // Clear blocks at bordered positions [x0, x1) x [y0, y1).
    void MarkClearBlocks(int x0, int y0, int x1, int y1);
    std::vector<uint32_t> texels_;
    std::vector<uint8_t> clearBlocks_;
    int stride_ = 0;
};

// Fills the indexed triangles (vertex positions in output pixels) with
// samples of texture (nullptr: the plain colour) modulated by color. An
// opaque texture with a colour of full alpha replaces the pixels; anything
// else is blended over them (source over, like SDL's blend mode); a blend
// skips the parts of a row that can only sample the clear texels around the
// texture's visible part (a wide backdrop's empty sky). Pixels
// whose centres lie inside a triangle are drawn; a pixel on an edge shared
// by two triangles is drawn once, so strips have no cracks and no seams of
// double blending. Indices out of range are skipped.
// Pixel layout: 0xAARRGGBB in a native-endian uint32.
void FillTriangles(const FillTarget& target, const FillTexture* texture, SDL_Color color,
                   const SDL_Vertex* vertices, int vertexCount, const int* indices, int indexCount);
// The same one pixel at a time everywhere and over every pixel of a row:
// the reference the four-pixel loops (where the target has them) and the
// skipping of clear texels must match bit for bit.
void FillTrianglesScalar(const FillTarget& target, const FillTexture* texture, SDL_Color color,
                         const SDL_Vertex* vertices, int vertexCount, const int* indices, int indexCount);

}  // namespace kiln
