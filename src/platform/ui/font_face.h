#pragma once
// Internal to the UI service: one font file rasterised a glyph at a time.
#include <cstdint>
#include <memory>
#include <string>

#include "device/mapped_file.h"

namespace kiln {

// A glyph's coverage (0..255 per pixel, rows top to bottom) and where it
// sits: left is the offset from the pen, top the rows above the baseline.
struct GlyphBitmap {
    int width = 0;
    int rows = 0;
    int pitch = 0;
    const uint8_t* coverage = nullptr;  // valid until the next Render
    int left = 0;
    int top = 0;
    int advance = 0;
};

// The font file is mapped, not read, and glyphs are painted only when asked
// for: opening costs a few table reads, not a pass over the whole font.
class FontFace {
public:
    explicit FontFace(const std::string& path);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    bool ok() const { return face_ != nullptr; }
    const std::string& error() const { return error_; }

    struct LineMetrics {
        int ascent = 0;    // pixels from the line top to the baseline
        int lineSkip = 0;  // pixels from one line top to the next
    };
    bool Metrics(int pixelSize, LineMetrics& out);
    // False when the font has no glyph for the code point (or it fails).
    bool Render(int pixelSize, uint32_t codePoint, GlyphBitmap& out);
    // Gives back the pages of the font file read so far (the glyphs painted
    // are in the atlas); the next glyph reads what it needs again.
    void ReleasePages() { ReleaseMappedPages(file_.data(), file_.size()); }

private:
    bool UseSize(int pixelSize);
    MappedFile file_;
    void* library_ = nullptr;  // FT_Library
    void* face_ = nullptr;     // FT_Face
    int size_ = 0;
    std::string error_;
};

}  // namespace kiln
