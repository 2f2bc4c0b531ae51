/*
 * Turns a label into a texture on demand: the registry keeps a painter that renders the text with
 * SDL_ttf and returns an empty image when the font, the rendering or the conversion fails.
 */
#include "ui/text_texture.h"

#include <cstring>

#include <SDL_ttf.h>

#include "device/log.h"
#include "render/render_backend.h"
#include "render/texture_registry.h"
#include "ui/text_painter.h"

namespace kiln {

void RegisterTextTexture(const std::string& name, const std::string& text, int pixelSize, const Color& color) {
    // Captured by value, because the painter runs after the caller's arguments may be gone.
    TextureRegistry::Shared().Register(name, TextureRegistry::Painter([text, pixelSize, color]() -> PixelImage {
        if (!TTF_WasInit() && TTF_Init() != 0) return PixelImage();
        TTF_Font* font = TTF_OpenFont(kUiFontPath, pixelSize);
        if (!font) {
            LogWarning(std::string("ui: cannot open the UI font ") + kUiFontPath);
            return PixelImage();
        }
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), ToSdlColor(color));
        TTF_CloseFont(font);
        if (!s) return PixelImage();
        // On a little-endian machine this packed format lies in memory as R, G, B, A bytes.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(s);
        if (!rgba) return PixelImage();
        PixelImage image(rgba->w, rgba->h);
        SDL_LockSurface(rgba);
        // Copied row by row, since pitch may exceed width * 4.
        for (int y = 0; y < rgba->h; ++y)
            std::memcpy(&image.rgba[static_cast<size_t>(y) * static_cast<size_t>(rgba->w) * 4],
                        static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch),
                        static_cast<size_t>(rgba->w) * 4);
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
        return image;
    }));
}

}  // namespace kiln
