#pragma once
// Internal to the UI service: texts drawn glyph by glyph from the glyph
// atlas. A glyph is painted the first time a text shows it; after that a
// text that changes (a counter, a caption) is only a row of quads: nothing
// is painted and nothing reaches the heap. Lines break at line feeds and,
// for a text that wraps, between words at the element's width.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "render/color.h"
#include "ui/text.h"

namespace kiln {

class GlyphAtlas;
class RenderBackend;

inline constexpr const char* kUiFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class TextPainter {
public:
    TextPainter();
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    // Call once a frame before the texts are drawn. The first frame paints
    // only the glyphs it shows; every later one paints a few more of the
    // printable ASCII range of the sizes in use, so that a counter or a
    // caption finds its glyphs in long before it changes.
    void BeginFrame();
    // Paints the glyphs a text shows (a shown text), or will show (a hidden
    // pop-up, from the second frame on), before any is drawn: the frame
    // then uploads the glyph texture once.
    void Prepare(const Text& text, float scale, bool shown);
    // rect: x, y (top left), w, h in output pixels; scale: pixels per canvas
    // unit; glyphScale: extra size of the glyphs about the rect's centre
    // (the element's own scale, for pop-up animations).
    void Draw(RenderBackend& backend, const Text& text, const glm::vec4& rect, float scale, float alpha,
              glm::vec2 glyphScale = glm::vec2(1.0f));
    // Forgets the glyphs and removes their texture.
    void Release();
    // Glyphs painted so far, over every pixel size.
    int glyphsPainted() const;

private:
    GlyphAtlas& Atlas();
    std::unique_ptr<GlyphAtlas> atlas_;
    int frames_ = 0;
};

}  // namespace kiln
