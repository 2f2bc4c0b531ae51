/*
 * Paints font glyphs into one shared texture as they are needed and records where each one landed.
 * Ensure renders a glyph, asks Place for room on a shelf, and copies the coverage into the
 * registry's image; Place calls Grow when no shelf fits. The painted columns gather per shelf
 * until Publish reports them, so Publish has to follow painting for the registry to be told of the
 * new glyphs. The font is opened on the first request for a size.
 */
#include "ui/glyph_atlas.h"

#include <algorithm>
#include <cstring>

#include "device/log.h"
#include "render/texture_registry.h"
#include "ui/text_painter.h"

namespace kiln {
namespace {

// The first race frame's few glyphs fit; each growth doubles one side.
constexpr int kFirstWidth = 256;
constexpr int kFirstHeight = 128;
// Transparent pixels around each glyph: scaled texts sample no neighbour.
constexpr int kPadding = 1;
constexpr uint32_t kFirstAscii = 32, kLastAscii = 126;

// White everywhere, so filtering at a glyph's edge blends towards its own
// colour, not black; the vertex colour tints it when drawn.
void FillClear(uint8_t* rgba, size_t pixels) {
    for (size_t i = 0; i < pixels; ++i) {
        rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
        rgba[i * 4 + 3] = 0;
    }
}

}  // namespace

size_t GlyphAtlas::Slot(uint32_t cp) {
    // Both ends of the range are checked before the subtraction, so the result is a valid index
    // into glyphs: 'A' (65) gives 33, and code point 300 gives the slot of '?', 31.
    if (cp < static_cast<uint32_t>(kFirstGlyph) || cp > static_cast<uint32_t>(kLastGlyph)) cp = '?';
    return cp - static_cast<uint32_t>(kFirstGlyph);
}

GlyphAtlas::GlyphAtlas(std::string name) : name_(std::move(name)) { shelves_.reserve(64); }

GlyphAtlas::~GlyphAtlas() {
    // A height above 0 means Grow has registered the texture; before that there is nothing to
    // remove.
    if (height_ > 0) TextureRegistry::Shared().Remove(name_);
}

bool GlyphAtlas::OpenFont() {
    if (font_) return true;
    if (fontFailed_) return false;
    auto font = std::make_unique<FontFace>(kUiFontPath);
    if (!font->ok()) {
        // The failure is remembered, so later calls return at once and the warning is logged once
        // per atlas.
        fontFailed_ = true;
        LogWarning(std::string("ui: cannot open the UI font ") + kUiFontPath + ": " + font->error());
        return false;
    }
    font_ = std::move(font);
    return true;
}

GlyphAtlas::Size* GlyphAtlas::SizeFor(int pixelSize) {
    auto it = sizes_.find(pixelSize);
    if (it != sizes_.end()) return &it->second;
    if (!OpenFont()) return nullptr;
    Size size;
    FontFace::LineMetrics metrics;
    if (font_->Metrics(pixelSize, metrics)) {
        size.ascent = metrics.ascent;
        size.lineSkip = metrics.lineSkip;
        size.asciiLeft = static_cast<int>(kLastAscii - kFirstAscii + 1);
    } else {
        // A size the font refuses shows nothing, and is not tried again.
        for (Glyph& g : size.glyphs) g.painted = true;
    }
    // Map entries stay where they are when others are added, so the returned pointer holds for the
    // atlas's lifetime.
    return &sizes_.emplace(pixelSize, size).first->second;
}

bool GlyphAtlas::Ensure(Size& size, int pixelSize, uint32_t cp) {
    const size_t slot = Slot(cp);
    Glyph& g = size.glyphs[slot];
    if (g.painted) return true;
    if (!OpenFont()) return false;
    // Set before rendering, so a glyph that is missing or does not fit is not tried again at this
    // size.
    g.painted = true;
    ++painted_;
    const uint32_t shown = static_cast<uint32_t>(slot) + static_cast<uint32_t>(kFirstGlyph);
    if (shown >= kFirstAscii && shown <= kLastAscii) --size.asciiLeft;
    GlyphBitmap bitmap;
    if (!font_->Render(pixelSize, shown, bitmap)) return true;  // not in the font: nothing drawn
    g.advance = bitmap.advance;
    g.left = bitmap.left;
    // Turns a height above the baseline into a distance below the line top: ascent 20 and bitmap
    // top 15 give 5.
    g.top = size.ascent - bitmap.top;
    if (bitmap.width <= 0 || bitmap.rows <= 0) return true;
    int x = 0, y = 0;
    if (!Place(bitmap.width + kPadding, bitmap.rows + kPadding, x, y)) return true;  // too big: advance only
    // Fetched after Place, which may have grown the texture and registered a new image with a new
    // width_.
    PixelImage* image = TextureRegistry::Shared().MutablePixels(name_);
    if (!image) return true;
    for (int r = 0; r < bitmap.rows; ++r) {
        // A negative pitch means the bottom row is stored first, so the rows are taken from the
        // end.
        const int from = bitmap.pitch >= 0 ? r : bitmap.rows - 1 - r;
        const uint8_t* src = bitmap.coverage + static_cast<ptrdiff_t>(from) * std::abs(bitmap.pitch);
        uint8_t* dst = &image->rgba[(static_cast<size_t>(y + r) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
        // Only alpha is written; the colour stays the white that FillClear put there.
        for (int c = 0; c < bitmap.width; ++c) dst[c * 4 + 3] = src[c];
    }
    g.x = x;
    g.y = y;
    g.w = bitmap.width;
    g.h = bitmap.rows;
    return true;
}

int GlyphAtlas::PaintAhead(int budget) {
    int done = 0;
    for (auto& [pixelSize, size] : sizes_) {
        // asciiLeft ends the scan early once a size is complete. Glyphs that turn out to have no
        // pixels use up budget too.
        for (uint32_t cp = kFirstAscii; cp <= kLastAscii && size.asciiLeft > 0 && done < budget; ++cp) {
            if (size.glyphs[Slot(cp)].painted) continue;
            if (!Ensure(size, pixelSize, cp)) return done;
            ++done;
        }
        if (done >= budget) break;
    }
    return done;
}

void GlyphAtlas::Publish() {
    bool changed = false;
    for (Shelf& s : shelves_) {
        // An empty range means nothing was painted on this shelf since the last call.
        if (s.changedTo <= s.changedFrom) continue;
        TextureRegistry::Shared().MarkChanged(name_, {s.changedFrom, s.y, s.changedTo - s.changedFrom, s.height});
        s.changedFrom = s.changedTo = 0;
        changed = true;
    }
    if (changed && font_) font_->ReleasePages();
}

bool GlyphAtlas::Place(int w, int h, int& x, int& y) {
    if (w > kMaxSide || h > kMaxSide) return false;
    for (;;) {
        // The lowest shelf that fits without wasting much of its height, else
        // a new one under the others.
        Shelf* best = nullptr;
        for (Shelf& s : shelves_) {
            // A shelf may be taller than the glyph by a quarter plus 2 pixels: h = 20 accepts
            // heights 20 to 27.
            if (s.height < h || s.height > h + h / 4 + 2 || width_ - s.used < w) continue;
            if (!best || s.height < best->height) best = &s;
        }
        const int bottom = shelves_.empty() ? 0 : shelves_.back().y + shelves_.back().height;
        if (!best && w <= width_ && bottom + h <= height_) {
            shelves_.push_back({bottom, h, 0, 0, 0});
            best = &shelves_.back();
        }
        if (best) {
            x = best->used;
            y = best->y;
            // The first glyph since the last Publish starts the range; later ones only move its
            // end, as shelves fill from left to right.
            if (best->changedTo <= best->changedFrom) best->changedFrom = x;
            best->used += w;
            best->changedTo = best->used;
            return true;
        }
        // After growing, the search starts over, since a wider texture gives old shelves room and
        // a taller one allows a new shelf.
        if (!Grow(w)) return false;
    }
}

bool GlyphAtlas::Grow(int needWidth) {
    // Sides double in turn: 256x128, 256x256, 512x256, up to kMaxSide each way. Width also goes
    // first when the glyph is wider than the texture.
    int width = width_, height = height_;
    if (width == 0) {
        width = kFirstWidth;
        height = kFirstHeight;
    } else if (width < kMaxSide && (needWidth > width || width <= height || height >= kMaxSide)) {
        width *= 2;  // every shelf gets room
    } else if (height < kMaxSide) {
        height *= 2;
    } else {
        return false;
    }
    TextureRegistry& registry = TextureRegistry::Shared();
    PixelImage image(width, height);
    FillClear(image.rgba.data(), image.rgba.size() / 4);
    // Old rows are copied to the same x and y, so glyph positions already handed out stay right.
    // Only the row stride differs, hence the copy row by row.
    if (const PixelImage* old = height_ > 0 ? registry.MutablePixels(name_) : nullptr) {
        const size_t oldRow = static_cast<size_t>(width_) * 4;
        for (int r = 0; r < height_; ++r)
            std::memcpy(&image.rgba[static_cast<size_t>(r) * static_cast<size_t>(width) * 4], &old->rgba[static_cast<size_t>(r) * oldRow], oldRow);
    }
    registry.Register(name_, std::move(image));
    width_ = width;
    height_ = height;
    return true;
}

}  // namespace kiln
