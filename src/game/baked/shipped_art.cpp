/*
 * Registers each baked image under its own name as a view into the blob, or falls back to the
 * generated art when the table holds no images.
 */
#include "game/baked/shipped_art.h"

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
        registry.RegisterMapped(std::string(image.name), {image.width, image.height, image.rgba.data()},
                                baked::Blob());
    }
}
