/*
 * Holds the edited text and tells listeners about changes. Type and Backspace work only while
 * focused and go through SetText, which applies the limit and stays silent when nothing changed.
 */
#include "ui/input_field.h"

namespace kiln {
namespace {
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

std::string InputField::Limited(std::string value) const {
    if (characterLimit <= 0) return value;
    int count = 0;
    for (size_t i = 0; i < value.size(); ++i) {
        // Only lead bytes count as characters, so the cut falls between them: limit 2 turns "aéb"
        // into "aé".
        if (IsContinuation(static_cast<unsigned char>(value[i]))) continue;
        if (++count > characterLimit) {
            value.resize(i);
            break;
        }
    }
    return value;
}

void InputField::SetTextWithoutNotify(std::string value) { text_ = Limited(std::move(value)); }

void InputField::SetText(std::string value) {
    value = Limited(std::move(value));
    if (value == text_) return;
    text_ = std::move(value);
    // Listeners run from a copy, so one may add or remove listeners during the calls.
    auto snapshot = changed_;
    for (auto& fn : snapshot) fn(text_);
}

void InputField::EndEdit() {
    if (!focused_) return;
    // Cleared first, so a listener that calls EndEdit again does not repeat the event.
    focused_ = false;
    auto snapshot = endEdit_;
    for (auto& fn : snapshot) fn(text_);
}

void InputField::Type(std::string_view utf8) {
    if (!focused_ || utf8.empty()) return;
    SetText(text_ + std::string(utf8));
}

void InputField::Backspace() {
    if (!focused_ || text_.empty()) return;
    std::string v = text_;
    size_t end = v.size() - 1;
    while (end > 0 && IsContinuation(static_cast<unsigned char>(v[end]))) --end;
    v.resize(end);
    SetText(std::move(v));
}

}  // namespace kiln
