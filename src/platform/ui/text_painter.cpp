#include "ui/text_painter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "device/log.h"
#include "render/render_backend.h"
#include "ui/rich_text.h"

namespace kiln {

TextPainter::~TextPainter() {
    Release();
    for (auto& [size, font] : fonts_) TTF_CloseFont(font);
}

void TextPainter::Release() {
    for (auto& [text, e] : entries_) {
        if (e.texture) SDL_DestroyTexture(e.texture);
    }
    entries_.clear();
}

TTF_Font* TextPainter::Font(int pixelSize) {
    auto it = fonts_.find(pixelSize);
    if (it != fonts_.end()) return it->second;
    if (fontFailed_) return nullptr;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        fontFailed_ = true;
        LogWarning(std::string("ui: no font engine: ") + TTF_GetError());
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFont(kUiFontPath, pixelSize);
    if (!font) {
        fontFailed_ = true;
        LogWarning(std::string("ui: cannot open the UI font ") + kUiFontPath + ": " + TTF_GetError());
        return nullptr;
    }
    fonts_[pixelSize] = font;
    return font;
}

void TextPainter::Rebuild(RenderBackend& backend, Entry& e, const Text& text) {
    ++renders_;
    if (e.texture) SDL_DestroyTexture(e.texture);
    e.texture = nullptr;
    e.w = e.h = 0;
    TTF_Font* font = Font(e.pixelSize);
    if (!font || text.text().empty()) return;

    const Color base(e.rgb, 1.0f);
    std::vector<TextRun> runs = text.richText ? ParseRichText(text.text(), base)
                                              : std::vector<TextRun>{{text.text(), base}};
    // Lines of runs: a run with line feeds is cut at each.
    std::vector<Piece> pieces;
    int line = 0;
    for (const TextRun& r : runs) {
        size_t start = 0;
        while (true) {
            const size_t nl = r.text.find('\n', start);
            const std::string part = r.text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
            if (!part.empty()) pieces.push_back({part, r.color, line});
            if (nl == std::string::npos) break;
            ++line;
            start = nl + 1;
        }
    }
    int lines = line + 1;
    if (e.wrapWidth > 0) lines = Wrap(font, pieces, e.wrapWidth);
    std::vector<int> lineWidth(static_cast<size_t>(lines), 0);
    for (Piece& p : pieces) {
        int w = 0, h = 0;
        TTF_SizeUTF8(font, p.text.c_str(), &w, &h);
        p.x = lineWidth[static_cast<size_t>(p.line)];
        p.w = w;
        lineWidth[static_cast<size_t>(p.line)] += w;
    }
    const int skip = TTF_FontLineSkip(font);
    e.w = std::max(1, *std::max_element(lineWidth.begin(), lineWidth.end()));
    e.h = std::max(1, skip * lines);
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, e.w, e.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!canvas) return;
    SDL_FillRect(canvas, nullptr, 0);
    for (const Piece& p : pieces) {
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, p.text.c_str(), ToSdlColor(p.color));
        if (!s) continue;
        const int free = e.w - lineWidth[static_cast<size_t>(p.line)];
        const int offset = text.align == TextAlign::Left ? 0 : text.align == TextAlign::Right ? free : free / 2;
        SDL_Rect at{p.x + offset, p.line * skip, s->w, s->h};
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(s, nullptr, canvas, &at);
        SDL_FreeSurface(s);
    }
    e.texture = SDL_CreateTextureFromSurface(backend.renderer(), canvas);
    SDL_FreeSurface(canvas);
    if (e.texture) SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
}

int TextPainter::Wrap(TTF_Font* font, std::vector<Piece>& pieces, int width) {
    std::vector<Piece> out;
    int line = 0, x = 0, sourceLine = pieces.empty() ? 0 : pieces.front().line;
    for (const Piece& p : pieces) {
        if (p.line != sourceLine) {
            line += p.line - sourceLine;
            sourceLine = p.line;
            x = 0;
        }
        size_t start = 0;
        while (start < p.text.size()) {
            // A word with the spaces that follow it.
            size_t end = p.text.find(' ', start);
            end = end == std::string::npos ? p.text.size() : p.text.find_first_not_of(' ', end);
            if (end == std::string::npos) end = p.text.size();
            std::string word = p.text.substr(start, end - start);
            int w = 0, h = 0;
            TTF_SizeUTF8(font, word.c_str(), &w, &h);
            std::string bare = word.substr(0, word.find_last_not_of(' ') + 1);
            int bareW = w;
            if (bare.size() != word.size()) TTF_SizeUTF8(font, bare.c_str(), &bareW, &h);
            if (x > 0 && x + bareW > width) {
                ++line;
                x = 0;
            }
            out.push_back({std::move(word), p.color, line});
            x += w;
            start = end;
        }
    }
    pieces = std::move(out);
    return line + 1;
}

void TextPainter::Draw(RenderBackend& backend, const Text& text, const glm::vec4& rect, float scale, float alpha,
                       int64_t frame) {
    const int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(text.fontSize) * scale)));
    const glm::vec3 rgb(text.color);
    const int wrapWidth = text.wrap ? std::max(1, static_cast<int>(rect.z)) : 0;
    Entry& e = entries_[&text];
    e.lastFrame = frame;
    if (!e.built || e.pixelSize != px || e.rgb != rgb || e.rich != text.richText || e.text != text.text() ||
        e.wrapWidth != wrapWidth) {
        e.built = true;
        e.wrapWidth = wrapWidth;
        e.pixelSize = px;
        e.rgb = rgb;
        e.rich = text.richText;
        e.text = text.text();
        Rebuild(backend, e, text);
    }
    if (!e.texture) return;
    const float w = static_cast<float>(e.w), h = static_cast<float>(e.h);
    float x = rect.x + (rect.z - w) * 0.5f;
    if (text.align == TextAlign::Left) x = rect.x;
    if (text.align == TextAlign::Right) x = rect.x + rect.z - w;
    const float y = rect.y + (rect.w - h) * 0.5f;
    SDL_Color tint = ToSdlColor(Color(1.0f, 1.0f, 1.0f, text.color.a * alpha));
    backend.AddRect(e.texture, {std::round(x), std::round(y), w, h}, {0, 0, 1, 1}, tint);
}

void TextPainter::Sweep(int64_t frame) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame - it->second.lastFrame > 300) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace kiln
