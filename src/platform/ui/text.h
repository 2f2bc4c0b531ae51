#pragma once
#include <string>
#include <string_view>

#include "core/component.h"
#include "render/color.h"

namespace kiln {

enum class TextAlign { Left, Center, Right };

// A UI text. With richText on, <color=#RRGGBB> and <color=#RRGGBBAA> tags
// (nested, closed by </color>) colour parts of it; unknown tags show as text.
class Text : public Component {
public:
    void SetText(std::string value) { text_ = std::move(value); }
    // Copies into the text's own buffer, which a frame can do without
    // reaching the heap once the buffer is large enough.
    void AssignText(std::string_view value) { text_.assign(value); }
    // Room for the longest text it will show, so that assigning stays off the heap.
    void ReserveText(size_t length) { text_.reserve(length); }
    const std::string& text() const { return text_; }

    Color color{1.0f};
    int fontSize = 32;
    bool richText = true;
    TextAlign align = TextAlign::Center;
    // Breaks lines between words to fit the element's width.
    bool wrap = false;
    // Texts let touches through by default: a score over the race must not
    // swallow the player's touch.
    bool raycastTarget = false;

private:
    std::string text_;
};

}  // namespace kiln
