/*
 * Keeps the process's named textures in one map and hands out their pixels, whichever way they
 * came: as an owned image, a painter run on first need, or a view of pixels held elsewhere. Each
 * registration resets the entry's image, painter, view and mapping, so nothing of the previous
 * source shows through. Two counters report staleness: revision_ moves when a name is registered
 * or removed, while sequence_ stamps the pixel changes of single entries. Encoded bytes are
 * decoded by SDL2_image and then take the same path as ready pixels.
 */
#include "render/texture_registry.h"

#include <algorithm>

#include <SDL.h>
#include <SDL_image.h>

#include "device/log.h"
#include "device/mapped_file.h"
#include "device/shared_library.h"

namespace kiln {
namespace {

// SDL2_image is opened by the first image to decode (house-ad pictures),
// not at program start: the game's own art never needs it.
struct ImageDecoder {
    SharedLibrary library{"libSDL2_image-2.0.so.0"};
    decltype(&::IMG_Load_RW) Load_RW = nullptr;
    // Members initialise in declaration order, and this one needs both above it: the library must
    // be open, and Load_RW declared later would reset to null the pointer bound here.
    bool ok = library.Bind(Load_RW, "IMG_Load_RW");
};

const ImageDecoder& Decoder() {
    // Built once, on the first call, even if threads race to it. A failed load is remembered too,
    // so it is not tried again.
    static const ImageDecoder decoder;
    return decoder;
}

}  // namespace

bool CanDecodeImage(const std::vector<uint8_t>& bytes) {
    if (bytes.empty() || !Decoder().ok) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 hands rw over: the loader closes it whether or not decoding succeeds, so no path here
    // frees it.
    SDL_Surface* loaded = rw ? Decoder().Load_RW(rw, 1) : nullptr;
    if (!loaded) return false;
    SDL_FreeSurface(loaded);
    return true;
}

bool CanDecodeImageOnWorker(const std::vector<uint8_t>& bytes) {
    const bool decodes = CanDecodeImage(bytes);
    SDL_TLSCleanup();
    return decodes;
}

TextureRegistry& TextureRegistry::Shared() {
    static TextureRegistry registry;
    return registry;
}

void TextureRegistry::Register(std::string name, PixelImage image) {
    Entry& e = entries_[std::move(name)];
    e.image = std::move(image);
    e.painter = nullptr;
    e.fixed = {};
    e.mapping = {};
    e.painted = true;
    // sequence_ is shared by all entries and never restarts, so a name removed and registered
    // again gets a higher revision than any a renderer saw before.
    e.ChangedWhole(++sequence_);
    ++revision_;
}

void TextureRegistry::RegisterStatic(std::string name, PixelView pixels) {
    Entry& e = entries_[std::move(name)];
    e.image = PixelImage();
    e.painter = nullptr;
    e.fixed = pixels;
    e.mapping = {};
    e.painted = false;
    e.ChangedWhole(++sequence_);
    ++revision_;
}

void TextureRegistry::RegisterMapped(std::string name, PixelView pixels, std::span<const uint8_t> mapping) {
    // name is moved from on the next line, so the lookup needs its own copy. The mapping is set
    // last because RegisterStatic clears it.
    const std::string key = name;
    RegisterStatic(std::move(name), pixels);
    entries_.find(key)->second.mapping = mapping;
}

void TextureRegistry::Uploaded(std::string_view name) {
    auto it = entries_.find(name);
    if (it == entries_.end() || it->second.mapping.empty() || it->second.fixed.empty()) return;
    // The whole mapping: the kernel maps cached neighbours of every page
    // read, by its own alignment; pages never mapped cost nothing to give
    // back.
    const std::span<const uint8_t> m = it->second.mapping;
    ReleaseMappedPages(m.data(), m.size());
}

void TextureRegistry::Register(std::string name, Painter painter) {
    Entry& e = entries_[std::move(name)];
    e.image = PixelImage();
    e.painter = std::move(painter);
    e.fixed = {};
    e.mapping = {};
    e.painted = false;
    e.ChangedWhole(++sequence_);
    ++revision_;
}

bool TextureRegistry::UpdatePixels(std::string_view name, const uint8_t* rgba, int width, int height) {
    auto it = entries_.find(name);
    if (it == entries_.end() || width <= 0 || height <= 0) return false;
    Entry& e = it->second;
    // rgba must hold this many bytes: 640 x 360 needs 921600. Widening before the multiplication
    // keeps large sizes from overflowing int.
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    e.image.width = width;
    e.image.height = height;
    e.image.rgba.resize(bytes);
    std::copy(rgba, rgba + bytes, e.image.rgba.begin());
    e.painter = nullptr;
    e.fixed = {};
    e.mapping = {};
    e.painted = true;
    e.ChangedWhole(++sequence_);
    return true;
}

bool TextureRegistry::RegisterEncoded(std::string name, const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) {
        LogWarning("render: no image bytes for texture " + name);
        return false;
    }
    if (!Decoder().ok) {
        LogWarning("render: cannot decode texture " + name + ": no image decoder: " + Decoder().library.error());
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* loaded = rw ? Decoder().Load_RW(rw, 1) : nullptr;
    if (!loaded) {
        LogWarning("render: cannot decode texture " + name + ": " + SDL_GetError());
        return false;
    }
    // ABGR8888 names the channels from the high byte down, so on a little-endian machine the bytes
    // lie in memory as R, G, B, A, the order PixelImage holds.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        LogWarning("render: cannot convert texture " + name);
        return false;
    }
    PixelImage image(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // Surface rows start pitch bytes apart, which may exceed w * 4, while the image is packed:
        // at width 3, row 2 goes to byte 24 whatever the pitch.
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch);
        std::copy(row, row + static_cast<size_t>(rgba->w) * 4, image.rgba.begin() + static_cast<long>(y) * rgba->w * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    Register(std::move(name), std::move(image));
    return true;
}

PixelImage* TextureRegistry::MutablePixels(std::string_view name) {
    auto it = entries_.find(name);
    if (it == entries_.end() || !it->second.painted) return nullptr;
    // The pointer survives changes to other names, since map nodes do not move, but not the
    // removal of this one.
    return &it->second.image;
}

void TextureRegistry::MarkChanged(std::string_view name) {
    auto it = entries_.find(name);
    if (it != entries_.end()) it->second.ChangedWhole(++sequence_);
}

void TextureRegistry::MarkChanged(std::string_view name, PixelRect rect) {
    auto it = entries_.find(name);
    if (it == entries_.end() || rect.empty()) return;
    Entry& e = it->second;
    e.revision = ++sequence_;
    Entry::Change& slot = e.changes[e.nextChange];
    // Read the old slot before overwriting it. With whole revision 10 and partial changes 11 to
    // 26, all 16 slots are full; change 27 evicts 11 and sets forgotten to 11. A renderer that saw
    // 10 must then upload everything, while one that saw 11 still gets 12 to 27.
    e.forgotten = std::max(e.forgotten, slot.revision);
    slot = {e.revision, rect};
    e.nextChange = (e.nextChange + 1) % e.changes.size();
}

void TextureRegistry::Remove(std::string_view name) {
    auto it = entries_.find(name);
    if (it == entries_.end()) return;
    entries_.erase(it);
    ++revision_;
}

bool TextureRegistry::Has(std::string_view name) const { return entries_.find(name) != entries_.end(); }

TextureRegistry::PixelView TextureRegistry::Pixels(std::string_view name) {
    auto it = entries_.find(name);
    if (it == entries_.end()) return {};
    Entry& e = it->second;
    if (!e.fixed.empty()) return e.fixed;
    if (!e.painted) {
        // Set before the painter runs, so a painter that yields nothing is not run again, and one
        // that asks for its own texture gets an empty view instead of recursing.
        e.painted = true;
        if (e.painter) e.image = e.painter();
    }
    if (e.image.empty()) return {};
    return {e.image.width, e.image.height, e.image.rgba.data()};
}

const PixelImage* TextureRegistry::Get(std::string_view name) {
    auto it = entries_.find(name);
    if (it == entries_.end()) return nullptr;
    Entry& e = it->second;
    if (!e.fixed.empty() && !e.painted) {
        e.painted = true;
        e.image = PixelImage(e.fixed.width, e.fixed.height);
        std::copy(e.fixed.rgba, e.fixed.rgba + e.image.rgba.size(), e.image.rgba.begin());
    }
    // Called only for its side effect of running a pending painter; the image is read from the
    // entry below.
    if (e.fixed.empty()) Pixels(name);
    return e.image.empty() ? nullptr : &e.image;
}

uint64_t TextureRegistry::RevisionOf(std::string_view name) const {
    auto it = entries_.find(name);
    // 0 cannot be a real revision, as sequence_ is raised before its first use.
    return it == entries_.end() ? 0 : it->second.revision;
}

}  // namespace kiln
