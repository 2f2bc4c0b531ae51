#pragma once
// Internal to the presentation services (render, ui): the SDL side of the
// render service. Game code never includes this header.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <SDL.h>
#include <glm/glm.hpp>

#include "render/color.h"
#include "render/pixel_image.h"
#include "render/texture_registry.h"
#include "render/triangle_fill.h"

namespace kiln {

struct RenderConfig;

inline SDL_Color ToSdlColor(const Color& c) {
    auto b = [](float v) { return static_cast<Uint8>(v <= 0.0f ? 0 : v >= 1.0f ? 255 : v * 255.0f + 0.5f); };
    return SDL_Color{b(c.r), b(c.g), b(c.b), b(c.a)};
}

// The window (or offscreen surface) and its SDL renderer, the textures
// uploaded from the texture registry, and a triangle batch that merges
// consecutive draws with the same texture into one geometry call. Offscreen,
// triangles of one colour with a registry texture or none (hills, sprites,
// particles) skip SDL and are filled straight into the surface, in drawing
// order with what SDL still draws (the UI's own text textures).
class RenderBackend {
public:
    static std::unique_ptr<RenderBackend> Create(const RenderConfig& config, std::string& error);
    ~RenderBackend();
    RenderBackend(const RenderBackend&) = delete;
    RenderBackend& operator=(const RenderBackend&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Window* window() const { return window_; }
    glm::ivec2 outputSize() const;

    // The uploaded texture of a registered name, nullptr for an unknown one.
    SDL_Texture* Texture(std::string_view name);
    glm::ivec2 TextureSize(SDL_Texture* texture) const;
    // Paints and uploads every registered texture not uploaded yet, so that
    // the first frame to show one does not pay for it. Cheap when nothing
    // was registered since the last call.
    void UploadRegistered();

    void Clear(const Color& color);
    // Appends triangles; vertex positions are output pixels (origin top left).
    void AddTriangles(SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount, const int* indices,
                      int indexCount);
    // A quad from its four corners in order (top left, top right, bottom
    // right, bottom left) with uv (u0, v0) at the top left, (u1, v1) bottom right.
    void AddQuad(SDL_Texture* texture, const glm::vec2 corners[4], glm::vec4 uv, SDL_Color color);
    void AddRect(SDL_Texture* texture, glm::vec4 rect, glm::vec4 uv, SDL_Color color);
    // Draws what is batched.
    void Flush();
    // Clip to rect (x, y, w, h in output pixels); nullptr clears it.
    void SetClip(const SDL_Rect* rect);

    PixelImage ReadPixels() const;
    bool SavePng(const std::string& path, std::string& error) const;
    void Present();

    int drawCalls() const { return drawCalls_; }
    void ResetDrawCalls() { drawCalls_ = 0; }
    // Texture pixels sent to the renderer so far, whole textures and parts.
    uint64_t uploadedPixels() const { return uploadedPixels_; }

private:
    RenderBackend() = default;
    struct Uploaded {
        SDL_Texture* texture = nullptr;
        uint64_t revision = 0;
        int width = 0;
        int height = 0;
        bool opaque = false;
        // Offscreen copy in the surface's format; the SDL texture's user
        // data points at it.
        std::unique_ptr<FillTexture> fill;
    };
    // True (and what to fill with) when a draw can go straight into the surface.
    // Sends the part r of image's pixels to an uploaded texture.
    void UploadPart(Uploaded& up, const TextureRegistry::PixelView& image, const SDL_Rect& r);
    bool FillsDirectly(SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount,
                       const FillTexture*& fill, SDL_Color& color) const;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // offscreen target
    bool ownsVideo_ = false;
    bool directFill_ = true;
    std::map<std::string, Uploaded, std::less<>> textures_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    SDL_Texture* batchTexture_ = nullptr;
    SDL_Rect clip_{0, 0, 0, 0};
    bool clipped_ = false;
    int drawCalls_ = 0;
    uint64_t uploadedPixels_ = 0;
    uint64_t registryRevision_ = 0;
    std::vector<std::string> pendingNames_;
    std::vector<uint32_t> texelScratch_;  // offscreen conversion, reused
};

}  // namespace kiln
