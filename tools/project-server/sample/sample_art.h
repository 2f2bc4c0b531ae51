#pragma once
// The look of the three sample games: an icon, a wide interstitial and the
// frames of a short clip, painted from a palette and a motif per game.
#include <cstdint>
#include <string>

#include "render/pixel_image.h"

namespace sample {

enum class Motif { Tide, Lantern, Moss };

struct GameLook {
    int project = 0;
    std::string name;
    Motif motif = Motif::Tide;
    kiln::Color sky;
    kiln::Color ground;
    kiln::Color accent;
};

kiln::PixelImage PaintIcon(const GameLook& look, int size);
kiln::PixelImage PaintInterstitial(const GameLook& look, int width, int height);
// Frame `frame` of `frames` of the clip: the motif animated once through.
kiln::PixelImage PaintClipFrame(const GameLook& look, int width, int height, int frame, int frames);

}  // namespace sample
