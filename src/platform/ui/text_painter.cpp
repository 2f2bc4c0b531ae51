#include "ui/text_painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "device/log.h"
#include "render/render_backend.h"
#include "render/texture_registry.h"
#include "ui/rich_text.h"

namespace kiln {
namespace {

constexpr int kGlyphCount = TextPainter::kLastGlyph - TextPainter::kFirstGlyph + 1;
// Lines of one text that keep their own alignment; later ones share the last.
constexpr int kMaxLines = 32;
constexpr int kAtlasPadding = 1;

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

const TextPainter::Glyph& TextPainter::Atlas::Of(uint32_t cp) const {
    if (cp < static_cast<uint32_t>(kFirstGlyph) || cp > static_cast<uint32_t>(kLastGlyph)) cp = '?';
    return glyphs[cp - static_cast<uint32_t>(kFirstGlyph)];
}

TextPainter::~TextPainter() { Release(); }

void TextPainter::Release() { atlases_.clear(); }

bool TextPainter::Paint(RenderBackend& backend, int pixelSize, Atlas& out) {
    if (fontFailed_) return false;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        fontFailed_ = true;
        LogWarning(std::string("ui: no font engine: ") + TTF_GetError());
        return false;
    }
    TTF_Font* font = TTF_OpenFont(kUiFontPath, pixelSize);
    if (!font) {
        fontFailed_ = true;
        LogWarning(std::string("ui: cannot open the UI font ") + kUiFontPath + ": " + TTF_GetError());
        return false;
    }
    out.lineSkip = TTF_FontLineSkip(font);
    // Each glyph is painted white as a cell one line high, placed on the
    // line as TTF places it; the vertex colour tints it when drawn.
    std::vector<SDL_Surface*> cells(kGlyphCount, nullptr);
    const SDL_Color white{255, 255, 255, 255};
    int total = 0, tallest = 0;
    for (int i = 0; i < kGlyphCount; ++i) {
        const Uint16 cp = static_cast<Uint16>(kFirstGlyph + i);
        Glyph& g = out.glyphs[static_cast<size_t>(i)];
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        if (!TTF_GlyphIsProvided(font, cp) || TTF_GlyphMetrics(font, cp, &minx, &maxx, &miny, &maxy, &advance) != 0)
            continue;
        g.advance = advance;
        if (cp == ' ') continue;
        SDL_Surface* s = TTF_RenderGlyph_Blended(font, cp, white);
        if (!s) continue;
        cells[static_cast<size_t>(i)] = s;
        total += s->w + kAtlasPadding;
        tallest = std::max(tallest, s->h);
    }
    TTF_CloseFont(font);
    // Rows of cells, about square.
    const int width = std::clamp(static_cast<int>(std::sqrt(static_cast<double>(total) * (tallest + kAtlasPadding))) + 64,
                                 64, 4096);
    int x = 0, y = 0;
    for (SDL_Surface* s : cells) {
        if (!s) continue;
        if (x + s->w > width) {
            x = 0;
            y += tallest + kAtlasPadding;
        }
        x += s->w + kAtlasPadding;
    }
    const int height = std::max(1, y + tallest);
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (sheet) SDL_FillRect(sheet, nullptr, 0);
    x = y = 0;
    for (int i = 0; i < kGlyphCount; ++i) {
        SDL_Surface* s = cells[static_cast<size_t>(i)];
        if (!s) continue;
        if (x + s->w > width) {
            x = 0;
            y += tallest + kAtlasPadding;
        }
        if (sheet) {
            SDL_Rect at{x, y, s->w, s->h};
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(s, nullptr, sheet, &at);
        }
        Glyph& g = out.glyphs[static_cast<size_t>(i)];
        g.w = s->w;
        g.h = s->h;
        g.uv = {static_cast<float>(x) / static_cast<float>(width), static_cast<float>(y) / static_cast<float>(height),
                static_cast<float>(s->w) / static_cast<float>(width), static_cast<float>(s->h) / static_cast<float>(height)};
        x += s->w + kAtlasPadding;
        SDL_FreeSurface(s);
    }
    if (!sheet) return false;
    out.texture = "kiln-ui-glyphs-" + std::to_string(pixelSize);
    TextureRegistry& registry = TextureRegistry::Shared();
    // Another painter may have registered this size: its pixels are the same,
    // and registering again would replace a texture that painter draws with.
    if (!registry.Has(out.texture)) {
        PixelImage image(width, height);
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(sheet, SDL_PIXELFORMAT_ABGR8888, 0);
        if (rgba) {
            SDL_LockSurface(rgba);
            for (int row = 0; row < height; ++row)
                std::memcpy(&image.rgba[static_cast<size_t>(row) * static_cast<size_t>(width) * 4],
                            static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(row) * static_cast<size_t>(rgba->pitch),
                            static_cast<size_t>(width) * 4);
            SDL_UnlockSurface(rgba);
            SDL_FreeSurface(rgba);
        }
        registry.Register(out.texture, std::move(image));
    }
    SDL_FreeSurface(sheet);
    if (!backend.Texture(out.texture)) {
        out.texture.clear();
        return false;
    }
    ++atlasesBuilt_;
    return true;
}

const TextPainter::Atlas* TextPainter::AtlasFor(RenderBackend& backend, int pixelSize) {
    auto it = atlases_.find(pixelSize);
    if (it == atlases_.end()) {
        Atlas atlas;
        // A size that fails keeps an empty entry, so it is not tried every frame.
        Paint(backend, pixelSize, atlas);
        it = atlases_.emplace(pixelSize, atlas).first;
    }
    return it->second.texture.empty() ? nullptr : &it->second;
}

namespace {
int PixelSize(const Text& text, float scale) {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(text.fontSize) * scale)));
}
}  // namespace

void TextPainter::Prepare(RenderBackend& backend, const Text& text, float scale) {
    AtlasFor(backend, PixelSize(text, scale));
}

namespace {

// Lays a text's glyphs out in lines: line feeds break, and with a wrap width
// lines also break between words (a word with the spaces after it moves to
// the next line when its letters would pass the width). emit(cp, colour,
// line, x) is called for every code point but line feeds; returns the lines.
template <class Atlas, class Emit>
int LayOut(const Atlas& atlas, const Text& text, const Color& base, int wrapWidth, Emit&& emit) {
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
    const Atlas* atlas = AtlasFor(backend, PixelSize(text, scale));
    if (!atlas || text.text().empty()) return;
    SDL_Texture* texture = backend.Texture(atlas->texture);
    if (!texture) return;
    const Color base(glm::vec3(text.color), 1.0f);
    const float opacity = text.color.a * alpha;
    const int wrapWidth = text.wrap ? std::max(1, static_cast<int>(rect.z)) : 0;

    // First pass: the width of each line.
    int widths[kMaxLines] = {};
    const int lines = LayOut(*atlas, text, base, wrapWidth, [&](uint32_t cp, const Color&, int line, int x) {
        int& w = widths[std::min(line, kMaxLines - 1)];
        w = std::max(w, x + atlas->Of(cp).advance);
    });
    const float blockH = static_cast<float>(atlas->lineSkip * lines);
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
    LayOut(*atlas, text, base, wrapWidth, [&](uint32_t cp, const Color& c, int line, int x) {
        const Glyph& g = atlas->Of(cp);
        if (g.w <= 0 || g.h <= 0) return;
        const float left = lineStart(line) + static_cast<float>(x);
        const float y = top + static_cast<float>(line * atlas->lineSkip);
        const glm::vec2 a = place(left, y);
        const glm::vec2 b = place(left + static_cast<float>(g.w), y + static_cast<float>(g.h));
        backend.AddRect(texture, {a.x, a.y, b.x - a.x, b.y - a.y}, {g.uv.x, g.uv.y, g.uv.x + g.uv.w, g.uv.y + g.uv.h},
                        ToSdlColor(Color(glm::vec3(c), c.a * opacity)));
    });
}

}  // namespace kiln
