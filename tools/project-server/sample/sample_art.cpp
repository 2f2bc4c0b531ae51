/*
 * Paints the sample games' pictures in software, from back to front: a landscape that fills every
 * pixel, stars for the lantern motif, then the hero built from blended discs. The landscape has to
 * come first because it overwrites what is there. Shapes get soft edges by turning a signed
 * distance in pixels into an alpha factor. Nothing depends on time or a random source, so the same
 * look and size give the same picture.
 */
#include "sample/sample_art.h"

#include <algorithm>
#include <cmath>

namespace sample {

namespace {

using kiln::Color;
using kiln::PixelImage;

// Linear blend of all four channels: t = 0 gives a, t = 1 gives b. t is not clamped.
Color Mix(const Color& a, const Color& b, float t) {
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

float Coverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

void Disc(PixelImage& img, float cx, float cy, float r, Color c) {
    // The box around the disc has a pixel of margin for the soft edge and is clipped to the image,
    // so a disc may lie partly or wholly outside.
    const int x0 = std::max(0, static_cast<int>(cx - r - 1)), x1 = std::min(img.width - 1, static_cast<int>(cx + r + 1));
    const int y0 = std::max(0, static_cast<int>(cy - r - 1)), y1 = std::min(img.height - 1, static_cast<int>(cy + r + 1));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy) - r;
            Color p = c;
            p.a *= Coverage(d);
            if (p.a > 0.0f) img.Blend(x, y, p);
        }
    }
}

// Sky gradient above a wavy ground line; phase moves the waves.
void Landscape(PixelImage& img, const GameLook& look, float phase) {
    const float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const float fx = static_cast<float>(x) / w, fy = static_cast<float>(y) / h;
            Color sky = Mix(look.sky, Color{1, 1, 1, 1}, 0.35f * fy);
            // The ground line is a fraction of the height counted from the top, here between 0.59
            // and 0.77. Phase enters once and twice, so a full turn of it brings the waves back to
            // their start.
            float groundLine = 0.68f + 0.06f * std::sin(fx * 9.0f + phase) + 0.03f * std::sin(fx * 23.0f - phase * 2.0f);
            // Moss gets a slope instead: the line runs from about 0.45 at the left edge to 0.85 at
            // the right, plus a small wave.
            if (look.motif == Motif::Moss) groundLine = 0.45f + 0.4f * fx + 0.04f * std::sin(fx * 17.0f + phase);
            const float d = (groundLine - fy) * h;  // positive above the ground
            Color ground = Mix(look.ground, Color{0, 0, 0, 1}, 0.35f * (fy - groundLine));
            // Half a pixel or more above the line gives pure sky, half a pixel or more below gives
            // pure ground, and between them the two mix.
            Color p = Mix(ground, sky, Coverage(-d));
            p.a = 1.0f;
            img.Set(x, y, p);
        }
    }
}

// Discs blend over each other, so the order within a case is back to front. Offsets and radii are
// multiples of r, which lets one drawing serve every size.
void Hero(PixelImage& img, const GameLook& look, float cx, float cy, float r) {
    switch (look.motif) {
        case Motif::Tide:  // a skipping pebble with its ripples
            Disc(img, cx, cy + r * 0.9f, r * 1.6f, Color{1, 1, 1, 0.25f});
            Disc(img, cx, cy, r, look.accent);
            Disc(img, cx - r * 0.3f, cy - r * 0.35f, r * 0.35f, Color{1, 1, 1, 0.55f});
            break;
        case Motif::Lantern:  // a glowing lantern
            Disc(img, cx, cy, r * 2.2f, Color{look.accent.r, look.accent.g, look.accent.b, 0.18f});
            Disc(img, cx, cy, r * 1.4f, Color{look.accent.r, look.accent.g, look.accent.b, 0.30f});
            Disc(img, cx, cy, r, look.accent);
            Disc(img, cx, cy, r * 0.45f, Color{1, 1, 0.85f, 1});
            break;
        case Motif::Moss:  // a round climber with two eyes
            Disc(img, cx, cy, r, look.accent);
            Disc(img, cx - r * 0.35f, cy - r * 0.2f, r * 0.22f, Color{1, 1, 1, 1});
            Disc(img, cx + r * 0.35f, cy - r * 0.2f, r * 0.22f, Color{1, 1, 1, 1});
            Disc(img, cx - r * 0.32f, cy - r * 0.18f, r * 0.1f, Color{0.1f, 0.1f, 0.1f, 1});
            Disc(img, cx + r * 0.38f, cy - r * 0.18f, r * 0.1f, Color{0.1f, 0.1f, 0.1f, 1});
            break;
    }
}

void Stars(PixelImage& img, int count, unsigned seed) {
    for (int i = 0; i < count; ++i) {
        // The seed advances before each coordinate, and unsigned overflow wraps by definition, so
        // a given seed yields the same stars on every run.
        seed = seed * 1664525u + 1013904223u;
        const float x = static_cast<float>(seed % 10000u) / 10000.0f * static_cast<float>(img.width);
        seed = seed * 1664525u + 1013904223u;
        // The last factor keeps stars in the upper half: a remainder of 5000 at height 360 gives y
        // = 90.
        const float y = static_cast<float>(seed % 10000u) / 10000.0f * static_cast<float>(img.height) * 0.5f;
        Disc(img, x, y, std::max(0.8f, static_cast<float>(img.width) / 400.0f), Color{1, 1, 1, 0.8f});
    }
}

}  // namespace

PixelImage PaintIcon(const GameLook& look, int size) {
    PixelImage img(size, size);
    Landscape(img, look, 0.0f);
    if (look.motif == Motif::Lantern) Stars(img, 18, static_cast<unsigned>(look.project));
    const float s = static_cast<float>(size);
    Hero(img, look, s * 0.5f, s * 0.48f, s * 0.22f);
    // Rounded corners, transparent outside.
    const float radius = s * 0.18f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Clamping the pixel center to the inner square gives the nearest point of that
            // square, and the distance to it less the radius is the distance to the rounded
            // outline. At size 192 the radius is 34.56: the corner pixel lies about 13.6 outside
            // and turns transparent, while the middle of an edge stays at -0.5 and fully opaque.
            const float px = std::clamp(static_cast<float>(x) + 0.5f, radius, s - radius);
            const float py = std::clamp(static_cast<float>(y) + 0.5f, radius, s - radius);
            const float d = std::hypot(static_cast<float>(x) + 0.5f - px, static_cast<float>(y) + 0.5f - py) - radius;
            Color p = img.At(x, y);
            p.a *= Coverage(d);
            img.Set(x, y, p);
        }
    }
    return img;
}

PixelImage PaintInterstitial(const GameLook& look, int width, int height) {
    PixelImage img(width, height);
    Landscape(img, look, 1.3f);
    if (look.motif == Motif::Lantern) Stars(img, 60, static_cast<unsigned>(look.project) * 7u);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // Three heroes, smaller toward the right, with radii taken from the height: 57.6, 32.4 and
    // 21.6 pixels at height 360.
    Hero(img, look, w * 0.3f, h * 0.45f, h * 0.16f);
    Hero(img, look, w * 0.62f, h * 0.36f, h * 0.09f);
    Hero(img, look, w * 0.82f, h * 0.52f, h * 0.06f);
    return img;
}

PixelImage PaintClipFrame(const GameLook& look, int width, int height, int frame, int frames) {
    PixelImage img(width, height);
    // t stays below 1 for frames 0 to frames - 1, and the max avoids dividing by zero.
    const float t = static_cast<float>(frame) / static_cast<float>(std::max(1, frames));
    Landscape(img, look, t * 6.2832f);
    // The seed is the same for every frame, so the stars stand still while the ground moves.
    if (look.motif == Motif::Lantern) Stars(img, 20, static_cast<unsigned>(look.project));
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // The hero hops across the frame in three arcs.
    const float x = w * (0.1f + 0.8f * t);
    // The absolute sine touches zero at t = 0, 1/3 and 2/3 and peaks midway between. Frame 15 of
    // 30 has t = 0.5 and hop 1, which puts the hero at mid-width and 0.27 of the height.
    const float hop = std::fabs(std::sin(t * 3.0f * 3.14159f));
    Hero(img, look, x, h * (0.62f - 0.35f * hop), h * 0.12f);
    return img;
}

}  // namespace sample
