#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "render/color.h"

namespace kiln {

// A stretch of text in one colour.
struct TextRun {
    std::string text;
    Color color;
    bool operator==(const TextRun&) const = default;
};

// Splits text at <color=#RRGGBB> / <color=#RRGGBBAA> ... </color> tags
// (nested: the innermost open tag wins). Anything else that looks like a
// tag - other names, bad colours, a </color> with nothing open - is kept as
// text. Adjacent runs of the same colour are merged; empty runs dropped.
std::vector<TextRun> ParseRichText(std::string_view text, const Color& base);

// The text with the colour tags taken out, as ParseRichText reads them.
std::string StripColorTags(std::string_view text);

// Reads a text byte by byte with the colour that ParseRichText gives each,
// without building anything: for drawing every frame.
class RichTextCursor {
public:
    RichTextCursor(std::string_view text, const Color& base, bool richText)
        : text_(text), base_(base), rich_(richText) {}
    // The next shown byte and its colour; false at the end.
    bool Next(char& c, Color& color);

private:
    static constexpr int kMaxDepth = 16;
    std::string_view text_;
    size_t at_ = 0;
    Color base_;
    bool rich_;
    Color open_[kMaxDepth];
    int depth_ = 0;  // may exceed kMaxDepth: the deepest kept colour stands in
};

}  // namespace kiln
