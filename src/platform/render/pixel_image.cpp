/*
 * Reads, writes and blends single pixels, turning float colours into the image's bytes and back;
 * coordinates outside the image read as transparent black and are not written.
 */
#include "render/pixel_image.h"

#include <algorithm>

namespace kiln {
namespace {
// Rounds to nearest: 0.5 gives 127.5 + 0.5, stored as 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

Color PixelImage::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color(0.0f);
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return ColorFromBytes(p[0], p[1], p[2], p[3]);
}

void PixelImage::Set(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

void PixelImage::Blend(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width || y >= height || c.a <= 0.0f) return;
    const Color d = At(x, y);
    const float a = c.a + d.a * (1.0f - c.a);
    if (a <= 0.0f) return;
    // Dividing by a returns to straight alpha: white at 0.5 over opaque black gives a = 1 and grey
    // 0.5.
    const glm::vec3 rgb = (glm::vec3(c) * c.a + glm::vec3(d) * d.a * (1.0f - c.a)) / a;
    Set(x, y, Color(rgb, a));
}

}  // namespace kiln
