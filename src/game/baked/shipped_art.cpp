#include "game/baked/shipped_art.h"

#include <algorithm>
#include <string>

#include "game/art/generated_art.h"
#include "game/baked/baked_assets.h"

void RegisterShippedArt(kiln::TextureRegistry& registry) {
    const std::span<const baked::Image> images = baked::Images();
    if (images.empty()) {
        RegisterGeneratedArt(registry);
        return;
    }
    for (const baked::Image& image : images) {
        const baked::Image* source = &image;
        registry.Register(std::string(image.name), kiln::TextureRegistry::Painter([source] {
                              kiln::PixelImage pixels(source->width, source->height);
                              std::copy(source->rgba.begin(), source->rgba.end(), pixels.rgba.begin());
                              return pixels;
                          }));
    }
}
