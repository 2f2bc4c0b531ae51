/*
 * Reads colour tags in two ways under the same tag rules: ParseRichText collects whole runs, while
 * RichTextCursor hands out one byte at a time without building them. Both keep a stack of open
 * colours, and a tag they do not accept stays in the text as ordinary characters.
 */
#include "ui/rich_text.h"

#include <algorithm>
#include <optional>

namespace kiln {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#RRGGBB" or "#RRGGBBAA".
std::optional<Color> ParseHexColor(std::string_view s) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
    uint8_t bytes[4] = {0, 0, 0, 255};
    // Each pass reads two digits after the '#': "#FF8000" gives 255, 128, 0 and keeps the preset
    // alpha of 255.
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
        const int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return ColorFromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
}

void Append(std::vector<TextRun>& runs, std::string_view text, const Color& color) {
    if (text.empty()) return;
    // Neighbouring pieces of equal colour join into one run, so a tag that changes nothing does
    // not split the text.
    if (!runs.empty() && runs.back().color == color) {
        runs.back().text.append(text);
        return;
    }
    runs.push_back({std::string(text), color});
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text, const Color& base) {
    std::vector<TextRun> runs;
    std::vector<Color> open;
    size_t i = 0;
    size_t plainStart = 0;
    auto current = [&] { return open.empty() ? base : open.back(); };
    while (i < text.size()) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        const size_t close = text.find('>', i);
        // With no '>' left no further tag can close, so the rest is plain text.
        if (close == std::string_view::npos) break;
        const std::string_view tag = text.substr(i + 1, close - i - 1);
        bool consumed = false;
        std::optional<Color> opened;
        if (tag.starts_with("color=")) {
            opened = ParseHexColor(tag.substr(6));
            consumed = opened.has_value();
        } else if (tag == "/color") {
            // A closing tag with nothing open is not consumed and stays visible.
            consumed = !open.empty();
        }
        if (!consumed) {
            // Steps past the '<' alone, so a real tag after a stray one is still found, as in
            // "a<b<color=#FF0000>".
            ++i;
            continue;
        }
        // Text before the tag is added before the stack changes, because it still has the old
        // colour.
        Append(runs, text.substr(plainStart, i - plainStart), current());
        if (opened) {
            open.push_back(*opened);
        } else {
            open.pop_back();
        }
        i = close + 1;
        plainStart = i;
    }
    // A colour left open runs to the end of the text.
    Append(runs, text.substr(plainStart), current());
    return runs;
}

bool RichTextCursor::Next(char& c, Color& color) {
    while (at_ < text_.size()) {
        if (rich_ && text_[at_] == '<') {
            const size_t close = text_.find('>', at_);
            if (close != std::string_view::npos) {
                const std::string_view tag = text_.substr(at_ + 1, close - at_ - 1);
                if (tag.starts_with("color=")) {
                    if (std::optional<Color> opened = ParseHexColor(tag.substr(6))) {
                        // Past kMaxDepth the colour is not stored but the depth still counts, so
                        // each closing tag matches its opening one. Meanwhile the last stored
                        // colour applies.
                        if (depth_ < kMaxDepth) open_[depth_] = *opened;
                        ++depth_;
                        at_ = close + 1;
                        continue;
                    }
                } else if (tag == "/color" && depth_ > 0) {
                    --depth_;
                    at_ = close + 1;
                    continue;
                }
            }
        }
        // An unclosed or unaccepted '<' also ends up here and is returned like any other
        // character.
        c = text_[at_++];
        color = depth_ == 0 ? base_ : open_[std::min(depth_, kMaxDepth) - 1];
        return true;
    }
    return false;
}

std::string StripColorTags(std::string_view text) {
    std::string out;
    // The base colour has no effect on the result, since only the text of the runs is kept.
    for (const TextRun& r : ParseRichText(text, Color(1.0f))) out += r.text;
    return out;
}

}  // namespace kiln
