// Sand: a vertical gradient from the crest (top row) to the deep sand, with
// grain and wind ripples so the hills do not look flat.
#include <cmath>

#include "game/art/generated_art.h"
#include "game/art/paint.h"

namespace art {

PixelImage PaintDunes(Color crest, Color deep, uint32_t seed) {
    constexpr int kW = 128, kH = 256;
    PixelImage img(kW, kH);
    ForEachPixel(img, [&](int x, int y, glm::vec2 p) {
        const float t = static_cast<float>(y) / static_cast<float>(kH - 1);
        glm::vec3 rgb = glm::mix(glm::vec3(crest), glm::vec3(deep), std::pow(t, 0.8f));
        // Ripples: bands that wander with low-frequency noise.
        // Blended with the noise one width to the left, so that the left and
        // right edges match and neighbouring hills join without a seam.
        const float u = p.x / static_cast<float>(kW);
        const float wander = glm::mix(Noise(p.x / 24.0f, p.y / 24.0f, seed),
                                      Noise((p.x - static_cast<float>(kW)) / 24.0f, p.y / 24.0f, seed), u) *
                             6.0f;
        const float ripple = 0.5f + 0.5f * std::sin((p.y + wander) * 0.35f);
        rgb *= 0.94f + 0.06f * ripple;
        rgb *= 0.96f + 0.08f * Hash(x, y, seed + 1);  // grain
        // A bright rim along the crest.
        if (y < 6) rgb = glm::mix(rgb, glm::vec3(1.0f), 0.25f * (1.0f - static_cast<float>(y) / 6.0f));
        img.Set(x, y, Color(rgb, 1.0f));
    });
    return img;
}

PixelImage PaintSky() {
    PixelImage img(8, 256);
    const Color top = kiln::ColorFromBytes(86, 160, 230), bottom = kiln::ColorFromBytes(200, 230, 250);
    ForEachPixel(img, [&](int x, int y, glm::vec2) {
        img.Set(x, y, glm::mix(top, bottom, static_cast<float>(y) / 255.0f));
    });
    return img;
}

}  // namespace art

void RegisterDuneArt(kiln::TextureRegistry& registry) {
    using kiln::ColorFromBytes;
    using Painter = kiln::TextureRegistry::Painter;
    registry.Register("dunes_gold", Painter([] { return art::PaintDunes(ColorFromBytes(250, 214, 130), ColorFromBytes(214, 150, 70), 11); }));
    registry.Register("dunes_dusk", Painter([] { return art::PaintDunes(ColorFromBytes(236, 150, 110), ColorFromBytes(150, 80, 90), 23); }));
    registry.Register("dunes_pale", Painter([] { return art::PaintDunes(ColorFromBytes(246, 236, 210), ColorFromBytes(200, 184, 150), 37); }));
    registry.Register("sky", Painter([] { return art::PaintSky(); }));
}
