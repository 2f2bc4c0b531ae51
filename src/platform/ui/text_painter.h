#pragma once
// Internal to the UI service: texts drawn glyph by glyph from one atlas
// texture per font pixel size. An atlas is painted with SDL2_ttf the first
// time its size is needed and registered as a texture like any other (so the
// offscreen filler draws its glyphs itself); after that a text that changes
// (a counter, a caption) is only a row of quads: nothing is painted and
// nothing reaches the heap. Lines break at line feeds and, for a text that
// wraps, between words at the element's width.
#include <array>
#include <map>
#include <string>

#include <SDL.h>
#include <SDL_ttf.h>
#include <glm/glm.hpp>

#include "render/color.h"
#include "ui/text.h"

namespace kiln {

class RenderBackend;

inline constexpr const char* kUiFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class TextPainter {
public:
    // The atlas holds code points from kFirstGlyph to kLastGlyph (printable
    // ASCII and Latin-1); others are drawn as '?'.
    static constexpr int kFirstGlyph = 32;
    static constexpr int kLastGlyph = 255;

    TextPainter() = default;
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    // rect: x, y (top left), w, h in output pixels; scale: pixels per canvas
    // unit; glyphScale: extra size of the glyphs about the rect's centre
    // (the element's own scale, for pop-up animations).
    void Draw(RenderBackend& backend, const Text& text, const glm::vec4& rect, float scale, float alpha,
              glm::vec2 glyphScale = glm::vec2(1.0f));
    // Paints the atlas a text will need before it first shows (a hidden
    // pop-up), so that showing it later costs nothing.
    void Prepare(RenderBackend& backend, const Text& text, float scale);
    // Forgets the atlases (their textures stay registered for the next painter).
    void Release();
    // Atlases painted so far: one per pixel size in use.
    int atlasCount() const { return atlasesBuilt_; }

private:
    struct Glyph {
        SDL_FRect uv{0, 0, 0, 0};  // in the atlas, 0..1
        int x = 0, y = 0;          // offset of the bitmap from the pen, pixels (y down from the line top)
        int w = 0, h = 0;
        int advance = 0;
    };
    struct Atlas {
        std::string texture;  // its name in the texture registry; empty: none
        int lineSkip = 0;
        std::array<Glyph, kLastGlyph - kFirstGlyph + 1> glyphs{};
        const Glyph& Of(uint32_t codePoint) const;
    };
    // The atlas for a pixel size, painted on first use; null without a font.
    const Atlas* AtlasFor(RenderBackend& backend, int pixelSize);
    bool Paint(RenderBackend& backend, int pixelSize, Atlas& out);

    std::map<int, Atlas> atlases_;
    bool fontFailed_ = false;
    int atlasesBuilt_ = 0;
};

}  // namespace kiln
