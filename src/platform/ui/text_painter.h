#pragma once
// Internal to the UI service: texts rendered with SDL2_ttf into textures,
// cached per text element and redrawn only when the text, its size, its
// colour or its alignment change.
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>
#include <glm/glm.hpp>

#include "ui/text.h"

namespace kiln {

class RenderBackend;

inline constexpr const char* kUiFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class TextPainter {
public:
    TextPainter() = default;
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    // rect: x, y (top left), w, h in output pixels; scale: pixels per canvas unit.
    void Draw(RenderBackend& backend, const Text& text, const glm::vec4& rect, float scale, float alpha, int64_t frame);
    // Forgets texts not drawn for a while.
    void Sweep(int64_t frame);
    // Destroys every texture (while their renderer still lives).
    void Release();
    size_t cachedCount() const { return entries_.size(); }
    int renderCount() const { return renders_; }

private:
    struct Entry {
        std::string text;
        int pixelSize = 0;
        glm::vec3 rgb{0.0f};
        bool rich = true;
        int wrapWidth = 0;  // pixels; 0: lines break only at line feeds
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        int64_t lastFrame = 0;
        bool built = false;
    };
    TTF_Font* Font(int pixelSize);
    void Rebuild(RenderBackend& backend, Entry& e, const Text& text);
    struct Piece {
        std::string text;
        Color color;
        int line;
        int x = 0, w = 0;
    };
    // Re-flows the pieces word by word so that no line is wider than width
    // (a single word wider than that keeps a line of its own); returns the
    // number of lines.
    static int Wrap(TTF_Font* font, std::vector<Piece>& pieces, int width);

    std::unordered_map<const Text*, Entry> entries_;
    std::map<int, TTF_Font*> fonts_;
    bool fontFailed_ = false;
    int renders_ = 0;
};

}  // namespace kiln
