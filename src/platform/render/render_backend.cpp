/*
 * Draws textured and tinted triangles through SDL, into a window or an offscreen surface, and
 * reads the result back as an image or a PNG. Shapes funnel into AddTriangles, which either fills
 * the surface's pixels itself or adds to a batch that Flush hands to SDL. Whatever changes state
 * the batch depends on (clip, a texture's pixels, a clear) flushes first, so that drawing order is
 * kept. Textures are uploaded by name from the shared registry and refreshed when their revision
 * there changes.
 */
#include "render/render_backend.h"

#include <algorithm>
#include <cstdlib>

#include "device/log.h"
#include "render/png_file.h"
#include "render/render_service.h"
#include "render/texture_registry.h"

namespace kiln {

// On failure error says why and null is returned; the destructor of the half-built backend then
// releases whatever was already created.
std::unique_ptr<RenderBackend> RenderBackend::Create(const RenderConfig& config, std::string& error) {
    std::unique_ptr<RenderBackend> b(new RenderBackend());
    b->directFill_ = config.directFill;
    if (config.offscreen) {
        // 32 bits a pixel, unlocked, no RLE: the direct filler writes into it.
        b->surface_ =
            SDL_CreateRGBSurfaceWithFormat(0, config.width, config.height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (b->surface_) b->renderer_ = SDL_CreateSoftwareRenderer(b->surface_);
        if (!b->renderer_) {
            error = std::string("offscreen renderer: ") + SDL_GetError();
            return nullptr;
        }
    } else {
#if defined(__unix__)
        // Read when the video starts: an empty table (RenderConfig::composedText).
        if (!config.composedText) setenv("XCOMPOSEFILE", "/dev/null", /*overwrite=*/0);
#endif
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("no display: ") + SDL_GetError();
            return nullptr;
        }
        // Set only after the subsystem has started, so that the destructor's quit matches a
        // successful init.
        b->ownsVideo_ = true;
        b->window_ =
            SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             config.width, config.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!b->window_) {
            error = std::string("cannot open a window: ") + SDL_GetError();
            return nullptr;
        }
        const Uint32 flags =
            SDL_RENDERER_ACCELERATED | (config.vsync ? static_cast<Uint32>(SDL_RENDERER_PRESENTVSYNC) : 0u);
        b->renderer_ = SDL_CreateRenderer(b->window_, -1, flags);
        // Without an accelerated renderer the window still works with SDL's software one.
        if (!b->renderer_) b->renderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_SOFTWARE);
        if (!b->renderer_) {
            error = std::string("cannot create a renderer: ") + SDL_GetError();
            return nullptr;
        }
    }
    // SDL draws geometry without a texture in the renderer's own blend mode; left at its default
    // of none, translucent plain shapes would come out solid.
    SDL_SetRenderDrawBlendMode(b->renderer_, SDL_BLENDMODE_BLEND);
    // These capacities are also the batch limits: AddTriangles flushes when the next shape would
    // not fit. Only a single shape larger than this makes the vectors grow.
    b->vertices_.reserve(8192);
    b->indices_.reserve(12288);
    return b;
}

RenderBackend::~RenderBackend() {
    // Textures go before the renderer that made them, and the renderer before the window or
    // surface it draws to.
    for (auto& [name, t] : textures_) {
        if (t.texture) SDL_DestroyTexture(t.texture);
    }
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (surface_) SDL_FreeSurface(surface_);
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 RenderBackend::outputSize() const {
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {w, h};
}

namespace {

// w x h pixels of straight RGBA rows pitch pixels apart to the offscreen
// surface's premultiplied ARGB.
void Premultiply(const uint8_t* rgba, int pitch, int w, int h, uint32_t* out) {
    for (int y = 0; y < h; ++y) {
        const uint8_t* px = rgba + static_cast<ptrdiff_t>(y) * pitch * 4;
        for (int x = 0; x < w; ++x, px += 4) {
            const uint32_t a = px[3];
            // Adding 127 before the division rounds to nearest: c = 200 with a = 128 is 25600 +
            // 127, over 255, which gives 100.
            auto pm = [a](uint32_t c) { return (c * a + 127u) / 255u; };
            *out++ = a << 24 | pm(px[0]) << 16 | pm(px[1]) << 8 | pm(px[2]);
        }
    }
}

bool AllOpaque(const uint8_t* rgba, int pitch, int w, int h) {
    for (int y = 0; y < h; ++y) {
        const uint8_t* px = rgba + static_cast<ptrdiff_t>(y) * pitch * 4;
        for (int x = 0; x < w; ++x)
            if (px[x * 4 + 3] != 255) return false;
    }
    return true;
}

}  // namespace

// Returns the uploaded texture while its revision matches the registry's, else uploads again. A
// null result is remembered with its revision too, so a failed upload is not tried again on every
// draw.
SDL_Texture* RenderBackend::Texture(std::string_view name) {
    if (name.empty()) return nullptr;
    TextureRegistry& registry = TextureRegistry::Shared();
    const uint64_t revision = registry.RevisionOf(name);
    auto it = textures_.find(name);
    if (it != textures_.end() && it->second.revision == revision) return it->second.texture;
    if (it == textures_.end()) it = textures_.emplace(std::string(name), Uploaded{}).first;
    Uploaded& up = it->second;
    // Triangles batched with the old pixels are drawn before they change
    // (or their texture is destroyed).
    if (up.texture && up.texture == batchTexture_) Flush();
    // The revision of the pixels uploaded so far: the registry needs it to tell which parts have
    // changed since, and the next line overwrites it.
    const uint64_t seen = up.revision;
    up.revision = revision;
    const TextureRegistry::PixelView image = revision ? registry.Pixels(name) : TextureRegistry::PixelView{};
    // New pixels of the same size (a video frame) go into the uploaded
    // texture in place: nothing is created or allocated.
    const bool inPlace = up.texture && !image.empty() && image.width == up.width && image.height == up.height;
    // Only what changed (a few new glyphs) goes up.
    if (inPlace && registry.ForEachChangeSince(name, seen, [&](const TextureRegistry::PixelRect& part) {
            SDL_Rect r{part.x, part.y, part.w, part.h};
            const SDL_Rect whole{0, 0, image.width, image.height};
            if (SDL_IntersectRect(&r, &whole, &r)) UploadPart(up, image, r);
        }))
        return up.texture;
    if (!inPlace) {
        if (up.texture) SDL_DestroyTexture(up.texture);
        up.texture = nullptr;
        up.fill.reset();
        if (image.empty()) return nullptr;
        // On a little-endian machine this format's bytes lie as R, G, B, A, the order of the
        // registry's rows, so they go up unconverted.
        up.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                       image.width, image.height);
        if (!up.texture) {
            LogWarning(std::string("render: cannot upload texture ") + std::string(name) + ": " + SDL_GetError());
            return nullptr;
        }
        up.width = image.width;
        up.height = image.height;
        SDL_SetTextureScaleMode(up.texture, SDL_ScaleModeLinear);
    }
    SDL_UpdateTexture(up.texture, nullptr, image.rgba, image.width * 4);
    uploadedPixels_ += static_cast<uint64_t>(image.width) * static_cast<uint64_t>(image.height);
    // Opaque art (sand, sky) skips blending: the software rasteriser fills
    // large hills much faster that way.
    up.opaque = AllOpaque(image.rgba, image.width, image.width, image.height);
    SDL_SetTextureBlendMode(up.texture, up.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (directFill_ && surface_ && surface_->format->format == SDL_PIXELFORMAT_ARGB8888) {
        std::vector<uint32_t>& texels = texelScratch_;
        texels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
        Premultiply(image.rgba, image.width, image.width, image.height, texels.data());
        if (!up.fill) up.fill = std::make_unique<FillTexture>();
        up.fill->Assign(texels.data(), image.width, image.height);
        // Lets FillsDirectly get from a bare SDL_Texture to its texels. The pointer is borrowed:
        // up.fill must stay alive as long as the texture is drawn with.
        SDL_SetTextureUserData(up.texture, up.fill.get());
    }
    // The renderer holds the pixels now: art mapped from the program file
    // need not stay resident twice.
    registry.Uploaded(name);
    return up.texture;
}

void RenderBackend::UploadPart(Uploaded& up, const TextureRegistry::PixelView& image, const SDL_Rect& r) {
    // Rows of the part are still a whole image row apart. In an image 256 wide, a part at (8, 2)
    // starts at byte (2 * 256 + 8) * 4 = 2080.
    const uint8_t* first = image.rgba + (static_cast<ptrdiff_t>(r.y) * image.width + r.x) * 4;
    SDL_UpdateTexture(up.texture, &r, first, image.width * 4);
    uploadedPixels_ += static_cast<uint64_t>(r.w) * static_cast<uint64_t>(r.h);
    // An opaque image stays opaque if the new part is. One with alpha has to be scanned whole,
    // because the part may have replaced its last translucent pixel or left others elsewhere.
    const bool opaque = up.opaque ? AllOpaque(first, image.width, r.w, r.h)
                                  : AllOpaque(image.rgba, image.width, image.width, image.height);
    if (opaque != up.opaque) {
        up.opaque = opaque;
        SDL_SetTextureBlendMode(up.texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    }
    if (!up.fill) return;
    std::vector<uint32_t>& texels = texelScratch_;
    // The scratch rows are packed r.w pixels apart, unlike the image's.
    texels.resize(static_cast<size_t>(r.w) * static_cast<size_t>(r.h));
    Premultiply(first, image.width, r.w, r.h, texels.data());
    up.fill->Update(texels.data(), r.x, r.y, r.w, r.h);
}

// Brings the uploads in line with the registry and returns at once while the registry's revision
// stands still.
void RenderBackend::UploadRegistered() {
    TextureRegistry& registry = TextureRegistry::Shared();
    if (registry.revision() == registryRevision_) return;
    // Noted before the uploads: if painting one texture moves the revision again, the next call
    // makes another pass.
    registryRevision_ = registry.revision();
    // Names first: a painter may register textures of its own.
    pendingNames_.clear();
    registry.ForEachName([this](std::string_view name) { pendingNames_.emplace_back(name); });
    for (const std::string& name : pendingNames_) Texture(name);
    // Uploads of removed textures (a closed house ad's images) go with them.
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (registry.Has(it->first)) {
            ++it;
            continue;
        }
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        it = textures_.erase(it);
    }
}

glm::ivec2 RenderBackend::TextureSize(SDL_Texture* texture) const {
    int w = 0, h = 0;
    if (texture) SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    return {w, h};
}

void RenderBackend::Clear(const Color& color) {
    // Draws the batch first, so that the clear covers it instead of the old triangles landing on
    // the new background.
    Flush();
    const SDL_Color c = ToSdlColor(color);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
    SDL_RenderClear(renderer_);
}

// True when the shape can be written straight into the offscreen surface. The filler takes one
// colour for the whole shape, so vertices of differing colours go through SDL. On true, a null
// fill means plain colour without a texture.
bool RenderBackend::FillsDirectly(SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount,
                                  const FillTexture*& fill, SDL_Color& color) const {
    if (!directFill_ || !surface_ || surface_->format->format != SDL_PIXELFORMAT_ARGB8888 || vertexCount <= 0)
        return false;
    fill = nullptr;
    if (texture) {
        fill = static_cast<const FillTexture*>(SDL_GetTextureUserData(texture));
        // A texture that carries no texels for the filler can only be drawn by SDL.
        if (!fill) return false;
    }
    color = vertices[0].color;
    for (int i = 1; i < vertexCount; ++i) {
        const SDL_Color& c = vertices[i].color;
        if (c.r != color.r || c.g != color.g || c.b != color.b || c.a != color.a) return false;
    }
    // SDL draws opaque textures without blending: their tint's alpha does nothing.
    if (fill && fill->opaque) color.a = 255;
    return true;
}

// Indices count from the start of the given vertices. A directly filled shape is on the surface
// when this returns; a batched one waits for the next Flush.
void RenderBackend::AddTriangles(SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount,
                                 const int* indices, int indexCount) {
    const FillTexture* fill = nullptr;
    SDL_Color color{};
    if (FillsDirectly(texture, vertices, vertexCount, fill, color)) {
        // What SDL has queued lies underneath: draw it first.
        Flush();
        // Flush only hands the batch to SDL, which may queue it; this makes SDL carry it out
        // before the filler touches the pixels.
        SDL_RenderFlush(renderer_);
        FillTarget target;
        target.pixels = static_cast<uint32_t*>(surface_->pixels);
        // SDL gives the pitch in bytes, the filler counts in pixels: 5120 bytes are 1280 pixels.
        target.pitch = surface_->pitch / 4;
        target.clip = SDL_Rect{0, 0, surface_->w, surface_->h};
        // The filler bypasses SDL and its clip rectangle, so the clip is applied here.
        if (clipped_) SDL_IntersectRect(&clip_, &target.clip, &target.clip);
        FillTriangles(target, fill, color, vertices, vertexCount, indices, indexCount);
        ++drawCalls_;
        return;
    }
    // One SDL call takes one texture, so a change of texture ends the batch, as does running out
    // of reserved room.
    if (texture != batchTexture_ ||
        vertices_.size() + static_cast<size_t>(vertexCount) > vertices_.capacity() ||
        indices_.size() + static_cast<size_t>(indexCount) > indices_.capacity()) {
        Flush();
        batchTexture_ = texture;
    }
    // Shifts the indices past the vertices already batched: after 8 of them, a quad's 0, 1, 2, 0,
    // 2, 3 become 8, 9, 10, 8, 10, 11.
    const int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    for (int i = 0; i < indexCount; ++i) indices_.push_back(base + indices[i]);
}

// Corners go round the quad in order. uv holds two opposite corners, (x, y) for corner 0 and (z,
// w) for corner 2; the other two mix them.
void RenderBackend::AddQuad(SDL_Texture* texture, const glm::vec2 corners[4], glm::vec4 uv, SDL_Color color) {
    const SDL_Vertex v[4] = {
        {{corners[0].x, corners[0].y}, color, {uv.x, uv.y}},
        {{corners[1].x, corners[1].y}, color, {uv.z, uv.y}},
        {{corners[2].x, corners[2].y}, color, {uv.z, uv.w}},
        {{corners[3].x, corners[3].y}, color, {uv.x, uv.w}},
    };
    // Two triangles that share the diagonal from corner 0 to corner 2.
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    AddTriangles(texture, v, 4, kQuad, 6);
}

void RenderBackend::AddRect(SDL_Texture* texture, glm::vec4 r, glm::vec4 uv, SDL_Color color) {
    // r is position and size, while uv is two corners: r = (10, 20, 30, 40) spans (10, 20) to (40,
    // 60).
    const glm::vec2 c[4] = {{r.x, r.y}, {r.x + r.z, r.y}, {r.x + r.z, r.y + r.w}, {r.x, r.y + r.w}};
    AddQuad(texture, c, uv, color);
}

// Leaves batchTexture_ as it is, so more triangles with the same texture simply start the next
// batch. An empty batch costs no draw call.
void RenderBackend::Flush() {
    if (!indices_.empty()) {
        SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()),
                           indices_.data(), static_cast<int>(indices_.size()));
        ++drawCalls_;
    }
    vertices_.clear();
    indices_.clear();
}

void RenderBackend::SetClip(const SDL_Rect* rect) {
    // The batched triangles were added under the old clip and must be drawn with it.
    Flush();
    clipped_ = rect != nullptr;
    // Kept for the direct filler in AddTriangles; a null rect lifts the clip and leaves the old
    // value unused.
    if (rect) clip_ = *rect;
    SDL_RenderSetClipRect(renderer_, rect);
}

// Does not flush: triangles still in the batch are absent from the picture, so Flush or Present
// has to come first. The same holds for SavePng.
PixelImage RenderBackend::ReadPixels() const {
    const glm::ivec2 size = outputSize();
    PixelImage image(size.x, size.y);
    if (image.empty()) return image;
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, image.rgba.data(), size.x * 4);
    // The picture counts as opaque, whatever alpha drawing left in the target.
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

bool RenderBackend::SavePng(const std::string& path, std::string& error) const {
    const glm::ivec2 size = outputSize();
    if (size.x <= 0 || size.y <= 0) {
        error = "nothing rendered";
        return false;
    }
    // Read and compress a band of rows at a time: no copy of the whole frame.
    // The renderer's own order (BGRA bytes) needs no conversion on the way.
    // Sixteen rows keep this buffer and the renderer's own for the read
    // small enough to reuse freed memory instead of mapping more.
    constexpr int kBandRows = 16;
    // For a width of 1280 this is 1280 * 4 * 16 = 81920 bytes.
    std::vector<uint8_t> band(static_cast<size_t>(size.x) * 4 * kBandRows);
    PngWriter writer(path, size.x, size.y, /*alpha=*/false, PngWriter::Order::Bgra);
    // A write error ends the loop early; Finish then returns false and the writer holds the
    // reason.
    for (int y = 0; y < size.y && writer.ok(); y += kBandRows) {
        // The last band may be shorter: at a height of 1080 it starts at row 1072 and has 8 rows.
        const SDL_Rect rows{0, y, size.x, std::min(kBandRows, size.y - y)};
        if (SDL_RenderReadPixels(renderer_, &rows, SDL_PIXELFORMAT_ARGB8888, band.data(), size.x * 4) != 0) {
            error = std::string("cannot read the frame: ") + SDL_GetError();
            // Leaving without Finish makes the writer's destructor close and remove the partial
            // file.
            return false;
        }
        for (int r = 0; r < rows.h; ++r) writer.WriteRow(band.data() + static_cast<size_t>(r) * size.x * 4);
    }
    if (!writer.Finish()) {
        error = writer.error();
        return false;
    }
    return true;
}

void RenderBackend::Present() {
    Flush();
    // Offscreen there is nothing to show: after the flush the frame is read from the renderer.
    if (window_) SDL_RenderPresent(renderer_);
}

}  // namespace kiln
