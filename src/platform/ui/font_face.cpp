/*
 * Opens a mapped font file with FreeType and renders single glyphs from it on demand. The
 * constructor either sets face_ or leaves an error text, and Metrics and Render return false
 * without a face. Both go through UseSize first, because the face holds one current pixel size
 * that they share.
 */
#include "ui/font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace kiln {
namespace {

FT_Face Face(void* f) { return static_cast<FT_Face>(f); }
// 26.6 fixed point rounded up to whole pixels.
int Ceil26(FT_Pos v) { return static_cast<int>((v + 63) >> 6); }

}  // namespace

FontFace::FontFace(const std::string& path) : file_(path) {
    if (!file_.ok()) {
        error_ = file_.error();
        return;
    }
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        error_ = "no font engine";
        return;
    }
    // Stored before the face is opened, so the destructor frees the library even when a later step
    // fails.
    library_ = library;
    FT_Face face = nullptr;
    // FreeType reads from this memory without copying it, so the mapping must outlive the face.
    if (FT_New_Memory_Face(library, file_.data(), static_cast<FT_Long>(file_.size()), 0, &face) != 0) {
        error_ = "not a font the engine reads";
        return;
    }
    if (!FT_IS_SCALABLE(face)) {
        FT_Done_Face(face);
        error_ = "not a scalable font";
        return;
    }
    face_ = face;
}

FontFace::~FontFace() {
    // The face belongs to the library and goes first; file_ is unmapped only after this body has
    // run.
    if (face_) FT_Done_Face(Face(face_));
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

bool FontFace::UseSize(int pixelSize) {
    if (!face_ || pixelSize <= 0) return false;
    if (pixelSize == size_) return true;
    if (FT_Set_Pixel_Sizes(Face(face_), 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
    size_ = pixelSize;
    return true;
}

bool FontFace::Metrics(int pixelSize, LineMetrics& out) {
    if (!UseSize(pixelSize)) return false;
    FT_Face face = Face(face_);
    const FT_Fixed scale = face->size->metrics.y_scale;
    out.ascent = Ceil26(FT_MulFix(face->ascender, scale));
    out.lineSkip = Ceil26(FT_MulFix(face->height, scale));
    return true;
}

bool FontFace::Render(int pixelSize, uint32_t codePoint, GlyphBitmap& out) {
    if (!UseSize(pixelSize)) return false;
    FT_Face face = Face(face_);
    const FT_UInt index = FT_Get_Char_Index(face, codePoint);
    // Index 0 is FreeType's missing-glyph box, reported here as no glyph.
    if (index == 0) return false;
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL | FT_LOAD_RENDER) != 0) return false;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // A glyph with no rows, such as a space, passes whatever its mode, since its advance still
    // counts.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows > 0) return false;
    out.width = static_cast<int>(bitmap.width);
    out.rows = static_cast<int>(bitmap.rows);
    out.pitch = bitmap.pitch;
    out.coverage = bitmap.buffer;
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    // Rounds 26.6 fixed point to the nearest pixel: 600 is 9.375 pixels and gives 9.
    out.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    return true;
}

}  // namespace kiln
