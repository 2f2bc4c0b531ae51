#pragma once
// Internal to the UI service: the glyphs texts have used so far, packed into
// one texture for every pixel size.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/font_face.h"

namespace kiln {

// Each glyph is painted the first time a text needs it (with the font at
// that pixel size) into shelves of a texture that starts small and grows,
// wider or taller, when full. A glyph once in costs nothing again: a counter or a
// caption that changes is only a new row of quads. The texture is
// registered in the texture registry like any other, so the offscreen
// filler draws the glyphs itself.
class GlyphAtlas {
public:
    // Code points kFirstGlyph to kLastGlyph (printable ASCII and Latin-1);
    // others are drawn as '?'.
    static constexpr int kFirstGlyph = 32;
    static constexpr int kLastGlyph = 255;
    static constexpr int kMaxSide = 2048;

    struct Glyph {
        int x = 0, y = 0;        // in the texture, pixels
        int w = 0, h = 0;
        int left = 0, top = 0;   // from the pen and the line top, pixels
        int advance = 0;
        bool painted = false;    // looked up in the font (it may have no pixels)
    };
    struct Size {
        int ascent = 0;
        int lineSkip = 0;
        std::array<Glyph, kLastGlyph - kFirstGlyph + 1> glyphs{};
        int asciiLeft = 0;  // printable ASCII glyphs not painted yet
        const Glyph& Of(uint32_t codePoint) const { return glyphs[Slot(codePoint)]; }
    };
    static size_t Slot(uint32_t codePoint);

    // name: the texture's name in the registry (removed with the atlas).
    explicit GlyphAtlas(std::string name);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // The glyphs of a pixel size (metrics read on first use, no glyph painted
    // yet); null when there is no font.
    Size* SizeFor(int pixelSize);
    // Paints a glyph into the texture unless it is in; false without a font.
    bool Ensure(Size& size, int pixelSize, uint32_t codePoint);
    // Paints up to budget printable ASCII glyphs not in yet, of the sizes in
    // use; returns how many it painted.
    int PaintAhead(int budget);
    // Tells the registry about glyphs painted since the last call: one
    // part of a shelf each however many there were, so renderers upload only those.
    void Publish();

    const std::string& texture() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Glyphs painted so far, over every size.
    int glyphsPainted() const { return painted_; }

private:
    struct Shelf {
        int y = 0;
        int height = 0;
        int used = 0;
        // Columns painted since the last Publish: [changedFrom, changedTo).
        int changedFrom = 0, changedTo = 0;
    };
    bool OpenFont();
    // The shelf it placed into is marked changed from x to x + w.
    bool Place(int w, int h, int& x, int& y);
    // Doubles the texture's width or height; false when it is at its largest.
    bool Grow(int needWidth);

    std::string name_;
    std::unique_ptr<FontFace> font_;
    bool fontFailed_ = false;
    std::map<int, Size> sizes_;
    std::vector<Shelf> shelves_;
    int width_ = 0;
    int height_ = 0;
    int painted_ = 0;
};

}  // namespace kiln
