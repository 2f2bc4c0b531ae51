/*
 * Draws soft-edged shapes into a pixel image and supplies repeatable random values for textures.
 * Each fill passes a bounding box and a signed distance function to FillShape, which visits the
 * pixels near the shape, turns distance into coverage and blends the colour in. Noise interpolates
 * between Hash values. No state is kept, so equal arguments give equal results.
 */
#include "game/art/paint.h"

#include <algorithm>
#include <cmath>

namespace art {

float Hash(int x, int y, uint32_t seed) {
    // Unsigned arithmetic wraps, so negative coordinates and overflow are well defined.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

float Noise(float x, float y, uint32_t seed) {
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
    // Smoothed weights have zero slope at the cell borders, so no creases show between cells.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed);
    const float c = Hash(ix, iy + 1, seed), d = Hash(ix + 1, iy + 1, seed);
    return glm::mix(glm::mix(a, b, sx), glm::mix(c, d, sx), sy);
}

namespace {
template <class Distance>
void FillShape(PixelImage& img, glm::vec2 lo, glm::vec2 hi, const Color& c, Distance dist) {
    // One extra pixel leaves room for the soft edge; the clamp lets shapes run off the image.
    const int x0 = std::max(0, static_cast<int>(lo.x) - 1), x1 = std::min(img.width - 1, static_cast<int>(hi.x) + 1);
    const int y0 = std::max(0, static_cast<int>(lo.y) - 1), y1 = std::min(img.height - 1, static_cast<int>(hi.y) + 1);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float cov = Coverage(dist(glm::vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f)));
            if (cov > 0.0f) img.Blend(x, y, Color(glm::vec3(c), c.a * cov));
        }
    }
}
}  // namespace

void FillCircle(PixelImage& img, glm::vec2 centre, float r, const Color& c) {
    FillShape(img, centre - r, centre + r, c, [&](glm::vec2 p) { return glm::length(p - centre) - r; });
}

void FillEllipse(PixelImage& img, glm::vec2 centre, glm::vec2 radii, const Color& c) {
    // Scaling by the smaller radius approximates a pixel distance, exact along the short axis; the
    // soft edge is wider at the long ends.
    const float m = std::min(radii.x, radii.y);
    FillShape(img, centre - radii, centre + radii, c,
              [&](glm::vec2 p) { return (glm::length((p - centre) / radii) - 1.0f) * m; });
}

void FillRoundedRect(PixelImage& img, glm::vec2 lo, glm::vec2 hi, float r, const Color& c) {
    const glm::vec2 centre = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f - r;
    FillShape(img, lo, hi, c, [&](glm::vec2 p) {
        // For a 128 pixel square with r = 20, half is 44, so (0.5, 0.5) gives q = (19.5, 19.5) and
        // a distance of about 7.6: outside the corner.
        const glm::vec2 q = glm::abs(p - centre) - half;
        return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - r;
    });
}

void FillCapsule(PixelImage& img, glm::vec2 a, glm::vec2 b, float r, const Color& c) {
    FillShape(img, glm::min(a, b) - r, glm::max(a, b) + r, c, [&](glm::vec2 p) {
        const glm::vec2 ab = b - a;
        // The lower bound avoids dividing by zero when a equals b; the capsule is then a circle.
        const float t = glm::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
        return glm::length(p - (a + ab * t)) - r;
    });
}

}  // namespace art
