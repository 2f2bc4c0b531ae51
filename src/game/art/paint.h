#pragma once
// Small anti-aliased shape painting for the generated art.
#include <cstdint>

#include <glm/glm.hpp>

#include "render/pixel_image.h"

namespace art {

using kiln::Color;
using kiln::PixelImage;

// Coverage of a pixel by a shape given its signed distance (negative inside).
inline float Coverage(float distance) { return glm::clamp(0.5f - distance, 0.0f, 1.0f); }

// A repeatable pseudo-random value in 0 .. 1 for integer coordinates.
float Hash(int x, int y, uint32_t seed);
// Smooth value noise in 0 .. 1 at a point (cell size 1).
float Noise(float x, float y, uint32_t seed);

void FillCircle(PixelImage& img, glm::vec2 centre, float radius, const Color& c);
void FillEllipse(PixelImage& img, glm::vec2 centre, glm::vec2 radii, const Color& c);
void FillRoundedRect(PixelImage& img, glm::vec2 lo, glm::vec2 hi, float radius, const Color& c);
void FillCapsule(PixelImage& img, glm::vec2 a, glm::vec2 b, float radius, const Color& c);
// Source-over every pixel with colourAt(x, y) where mask(x, y) gives coverage.
template <class Fn>
void ForEachPixel(PixelImage& img, Fn fn) {
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) fn(x, y, glm::vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
}

}  // namespace art
