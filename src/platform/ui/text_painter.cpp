#include "ui/text_painter.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

#include "render/render_backend.h"
#include "ui/glyph_atlas.h"
#include "ui/rich_text.h"

namespace kiln {
namespace {

// Lines of one text that keep their own alignment; later ones share the last.
constexpr int kMaxLines = 32;
// Glyphs painted ahead each frame after the first: the printable ASCII range
// of five or six sizes is in within the first second, at well under a
// millisecond a frame.
constexpr int kPaintAheadPerFrame = 24;

// Decodes one UTF-8 sequence starting with lead; the rest comes from next().
template <class NextByte>
uint32_t DecodeUtf8(unsigned char lead, NextByte&& next) {
    int extra = 0;
    uint32_t cp = lead;
    if (lead >= 0xF0) {
        extra = 3;
        cp = lead & 0x07u;
    } else if (lead >= 0xE0) {
        extra = 2;
        cp = lead & 0x0Fu;
    } else if (lead >= 0xC0) {
        extra = 1;
        cp = lead & 0x1Fu;
    } else if (lead >= 0x80) {
        return '?';  // a stray continuation byte
    }
    for (int i = 0; i < extra; ++i) {
        unsigned char b = 0;
        if (!next(b) || (b & 0xC0u) != 0x80u) return '?';
        cp = (cp << 6) | (b & 0x3Fu);
    }
    return cp;
}

// Reads shown code points with their colours.
struct CodePointReader {
    RichTextCursor cursor;
    Color lastColor{1.0f};
    bool Next(uint32_t& cp, Color& color) {
        char c;
        if (!cursor.Next(c, color)) return false;
        lastColor = color;
        cp = DecodeUtf8(static_cast<unsigned char>(c), [this](unsigned char& b) {
            char n;
            Color ignored;
            if (!cursor.Next(n, ignored)) return false;
            b = static_cast<unsigned char>(n);
            return true;
        });
        return true;
    }
};

}  // namespace

TextPainter::TextPainter() = default;

TextPainter::~TextPainter() = default;

GlyphAtlas& TextPainter::Atlas() {
    if (!atlas_) {
        // Each painter its own texture: painters of two services never
        // replace each other's pixels.
        static std::atomic<int> painters{0};
        atlas_ = std::make_unique<GlyphAtlas>("kiln-ui-glyphs-" + std::to_string(++painters));
    }
    return *atlas_;
}

void TextPainter::Release() { atlas_.reset(); }

int TextPainter::glyphsPainted() const { return atlas_ ? atlas_->glyphsPainted() : 0; }

void TextPainter::BeginFrame() {
    if (++frames_ > 1 && atlas_) atlas_->PaintAhead(kPaintAheadPerFrame);
}

namespace {
int PixelSize(const Text& text, float scale) {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(text.fontSize) * scale)));
}

// Paints every glyph the text shows that is not in yet.
void EnsureGlyphs(GlyphAtlas& atlas, GlyphAtlas::Size& size, int pixelSize, const Text& text) {
    CodePointReader read{RichTextCursor(text.text(), Color(1.0f), text.richText)};
    uint32_t cp;
    Color c;
    while (read.Next(cp, c)) {
        if (cp != '\n' && !atlas.Ensure(size, pixelSize, cp)) return;
    }
}
}  // namespace

void TextPainter::Prepare(const Text& text, float scale, bool shown) {
    const int pixelSize = PixelSize(text, scale);
    GlyphAtlas& atlas = Atlas();
    GlyphAtlas::Size* size = atlas.SizeFor(pixelSize);
    // The first frame paints nothing it does not show.
    if (size && !text.text().empty() && (shown || frames_ > 1)) EnsureGlyphs(atlas, *size, pixelSize, text);
}

namespace {

// Lays a text's glyphs out in lines: line feeds break, and with a wrap width
// lines also break between words (a word with the spaces after it moves to
// the next line when its letters would pass the width). emit(cp, colour,
// line, x) is called for every code point but line feeds; returns the lines.
template <class Glyphs, class Emit>
int LayOut(const Glyphs& atlas, const Text& text, const Color& base, int wrapWidth, Emit&& emit) {
    struct Pending {
        uint32_t cp;
        Color color;
        int advance;
    };
    // A longer word is broken where the room ends.
    constexpr int kMaxWord = 128;
    Pending word[kMaxWord];
    int pending = 0, letters = 0, spaces = 0;  // widths of the word's letters and its trailing spaces
    int line = 0, x = 0;
    auto flush = [&] {
        if (wrapWidth > 0 && x > 0 && x + letters > wrapWidth) {
            ++line;
            x = 0;
        }
        for (int i = 0; i < pending; ++i) {
            emit(word[i].cp, word[i].color, line, x);
            x += word[i].advance;
        }
        pending = letters = spaces = 0;
    };
    CodePointReader read{RichTextCursor(text.text(), base, text.richText)};
    uint32_t cp;
    Color c;
    while (read.Next(cp, c)) {
        if (cp == '\n') {
            flush();
            ++line;
            x = 0;
            continue;
        }
        const int advance = atlas.Of(cp).advance;
        if (cp == ' ') {
            spaces += advance;
        } else {
            if (spaces > 0 || pending == kMaxWord) flush();
            letters += advance;
        }
        if (pending == kMaxWord) flush();
        word[pending++] = {cp, c, advance};
    }
    flush();
    return line + 1;
}

}  // namespace

void TextPainter::Draw(RenderBackend& backend, const Text& text, const glm::vec4& rect, float scale, float alpha,
                       glm::vec2 glyphScale) {
    if (text.text().empty()) return;
    const int pixelSize = PixelSize(text, scale);
    GlyphAtlas& atlas = Atlas();
    GlyphAtlas::Size* found = atlas.SizeFor(pixelSize);
    if (!found) return;
    const GlyphAtlas::Size& glyphs = *found;
    // Nothing to paint when Prepare ran for this text this frame.
    EnsureGlyphs(atlas, *found, pixelSize, text);
    atlas.Publish();
    SDL_Texture* texture = backend.Texture(atlas.texture());
    if (!texture) return;
    const float atlasW = static_cast<float>(atlas.width());
    const float atlasH = static_cast<float>(atlas.height());
    const Color base(glm::vec3(text.color), 1.0f);
    const float opacity = text.color.a * alpha;
    const int wrapWidth = text.wrap ? std::max(1, static_cast<int>(rect.z)) : 0;

    // First pass: the width of each line.
    int widths[kMaxLines] = {};
    const int lines = LayOut(glyphs, text, base, wrapWidth, [&](uint32_t cp, const Color&, int line, int x) {
        int& w = widths[std::min(line, kMaxLines - 1)];
        w = std::max(w, x + glyphs.Of(cp).advance);
    });
    const float blockH = static_cast<float>(glyphs.lineSkip * lines);
    const glm::vec2 centre(rect.x + rect.z * 0.5f, rect.y + rect.w * 0.5f);
    const bool exact = glyphScale == glm::vec2(1.0f);
    auto lineStart = [&](int line) {
        const float w = static_cast<float>(widths[std::min(line, kMaxLines - 1)]);
        float x = rect.x + (rect.z - w) * 0.5f;
        if (text.align == TextAlign::Left) x = rect.x;
        if (text.align == TextAlign::Right) x = rect.x + rect.z - w;
        return std::round(x);
    };
    auto place = [&](float x, float y) {
        return exact ? glm::vec2(x, y) : centre + (glm::vec2(x, y) - centre) * glyphScale;
    };

    // Second pass: a quad per glyph.
    const float top = std::round(rect.y + (rect.w - blockH) * 0.5f);
    LayOut(glyphs, text, base, wrapWidth, [&](uint32_t cp, const Color& c, int line, int x) {
        const GlyphAtlas::Glyph& g = glyphs.Of(cp);
        if (g.w <= 0 || g.h <= 0) return;
        const float left = lineStart(line) + static_cast<float>(x + g.left);
        const float y = top + static_cast<float>(line * glyphs.lineSkip + g.top);
        const glm::vec2 a = place(left, y);
        const glm::vec2 b = place(left + static_cast<float>(g.w), y + static_cast<float>(g.h));
        const glm::vec4 uv(static_cast<float>(g.x) / atlasW, static_cast<float>(g.y) / atlasH,
                           static_cast<float>(g.x + g.w) / atlasW, static_cast<float>(g.y + g.h) / atlasH);
        backend.AddRect(texture, {a.x, a.y, b.x - a.x, b.y - a.y}, uv, ToSdlColor(Color(glm::vec3(c), c.a * opacity)));
    });
}

}  // namespace kiln
