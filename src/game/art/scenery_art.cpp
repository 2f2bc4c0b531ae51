// Clouds, coins, markers, desert decorations and small effects.
#include <cmath>
#include <string>

#include "game/art/generated_art.h"
#include "game/art/paint.h"

namespace art {

PixelImage PaintCloud(uint32_t seed) {
    PixelImage img(256, 128);
    const Color white(1.0f, 1.0f, 1.0f, 1.0f);
    FillRoundedRect(img, {30, 70}, {226, 106}, 18, white);
    // Gives 4 to 6 puffs, or 7 if Hash returns exactly 1. There must be at least two, since the
    // spacing below divides by puffs - 1.
    const int puffs = 4 + static_cast<int>(Hash(1, 2, seed) * 3.0f);
    for (int i = 0; i < puffs; ++i) {
        const float x = 50.0f + 156.0f * static_cast<float>(i) / static_cast<float>(puffs - 1);
        const float r = 26.0f + 22.0f * Hash(i, 7, seed);
        // Lifting a puff by 0.4 of its radius keeps big ones from hanging far below the base: r =
        // 48 spans y = 16.8 to 112.8, and r = 26 spans 47.6 to 99.6.
        FillCircle(img, {x, 84.0f - r * 0.4f}, r, white);
    }
    // Shade the underside a little.
    ForEachPixel(img, [&](int x, int y, glm::vec2) {
        Color c = img.At(x, y);
        if (c.a <= 0.0f) return;
        // Grows from 0 at row 70 to 12% from row 110 down. Alpha is left unchanged below, so the
        // cloud's soft outline stays.
        const float shade = glm::clamp((static_cast<float>(y) - 70.0f) / 40.0f, 0.0f, 1.0f) * 0.12f;
        img.Set(x, y, Color(glm::vec3(c) * (1.0f - shade) + glm::vec3(0.0f, 0.02f, 0.06f) * shade, c.a));
    });
    return img;
}

PixelImage PaintCoin() {
    PixelImage img(64, 64);
    // Each disc is smaller than the one before and leaves a ring of it showing, so the order
    // matters.
    FillCircle(img, {32, 32}, 30, kiln::ColorFromBytes(176, 112, 20));
    FillCircle(img, {32, 32}, 26, kiln::ColorFromBytes(252, 196, 48));
    FillCircle(img, {32, 32}, 18, kiln::ColorFromBytes(236, 168, 32));
    FillRoundedRect(img, {28, 18}, {36, 46}, 3, kiln::ColorFromBytes(255, 226, 120));
    FillEllipse(img, {24, 20}, {6, 4}, Color(1, 1, 1, 0.6f));
    return img;
}

PixelImage PaintMarkerPost() {
    PixelImage img(64, 256);
    // The post runs to the bottom edge; the panel drawn next hides its top, and the red face
    // leaves a 4 pixel pale border.
    FillRoundedRect(img, {28, 40}, {36, 256}, 3, kiln::ColorFromBytes(120, 80, 50));
    FillRoundedRect(img, {4, 8}, {60, 56}, 8, kiln::ColorFromBytes(250, 250, 245));
    FillRoundedRect(img, {8, 12}, {56, 52}, 6, kiln::ColorFromBytes(230, 70, 60));
    return img;
}

// A small propeller plane flying right; the propeller is drawn apart.
PixelImage PaintAeroplane() {
    PixelImage img(256, 64);
    const Color body = kiln::ColorFromBytes(244, 241, 234), shade = kiln::ColorFromBytes(205, 200, 190);
    const Color red = kiln::ColorFromBytes(214, 64, 52), glass = kiln::ColorFromBytes(120, 180, 220);
    // The fin comes first so that the fuselage covers its foot. The body capsule lies 2 pixels
    // higher than the shade one and has a radius 1 smaller, which leaves a 3 pixel darker strip
    // along the belly.
    FillCapsule(img, {18, 14}, {40, 34}, 7, red);  // tail fin
    FillCapsule(img, {20, 38}, {230, 38}, 13, shade);
    FillCapsule(img, {20, 36}, {230, 36}, 12, body);
    FillRoundedRect(img, {24, 38}, {232, 43}, 2, red);  // stripe
    FillEllipse(img, {176, 29}, {16, 7}, glass);        // cockpit
    for (int i = 0; i < 5; ++i) FillCircle(img, {70.0f + 18.0f * static_cast<float>(i), 33.0f}, 3.5f, glass);
    FillRoundedRect(img, {100, 44}, {160, 52}, 4, shade);  // wing
    FillRoundedRect(img, {236, 30}, {248, 44}, 4, red);    // nose
    return img;
}

PixelImage PaintCactus() {
    PixelImage img(128, 192);
    const Color green = kiln::ColorFromBytes(70, 150, 80), dark = kiln::ColorFromBytes(40, 110, 60);
    // The wider dark capsule shows as a 4 pixel rim round the green one. Both run past the bottom
    // edge, so the trunk ends flat there.
    FillCapsule(img, {64, 40}, {64, 190}, 18, dark);
    FillCapsule(img, {64, 40}, {64, 190}, 14, green);
    // An arm is an upright and a level capsule sharing an end point, here (30, 110), which gives a
    // rounded elbow.
    FillCapsule(img, {30, 70}, {30, 110}, 11, green);
    FillCapsule(img, {30, 110}, {60, 110}, 11, green);
    FillCapsule(img, {100, 55}, {100, 95}, 11, green);
    FillCapsule(img, {100, 95}, {68, 95}, 11, green);
    return img;
}

PixelImage PaintRock() {
    PixelImage img(128, 96);
    FillEllipse(img, {64, 60}, {58, 34}, kiln::ColorFromBytes(120, 105, 95));
    FillEllipse(img, {52, 48}, {36, 20}, kiln::ColorFromBytes(150, 135, 120));
    FillEllipse(img, {44, 42}, {12, 6}, Color(1, 1, 1, 0.25f));
    return img;
}

PixelImage PaintPalm() {
    PixelImage img(192, 256);
    const Color trunk = kiln::ColorFromBytes(140, 95, 55), leaf = kiln::ColorFromBytes(60, 160, 70);
    glm::vec2 prev(96, 256);
    for (int i = 1; i <= 12; ++i) {
        const float t = static_cast<float>(i) / 12.0f;
        // The trunk leans right as it climbs from (96, 256) to about (110.5, 76), thinning to
        // radius 6. prev ends at that top, and the leaves below start from it.
        const glm::vec2 p(96.0f + 18.0f * std::sin(t * 2.2f), 256.0f - t * 180.0f);
        FillCapsule(img, prev, p, 9.0f - 3.0f * t, trunk);
        prev = p;
    }
    for (int k = 0; k < 6; ++k) {
        // Spreads six leaves from -170 to 0 degrees; negative angles point up because y grows
        // downward.
        const float a = glm::radians(-170.0f + 34.0f * static_cast<float>(k));
        for (int i = 1; i <= 8; ++i) {
            const float t = static_cast<float>(i) / 8.0f;
            const glm::vec2 dir(std::cos(a), std::sin(a));
            // The squared term makes the leaf droop: 7.5 pixels at t = 0.5 and 30 at the tip,
            // while the circles shrink from 9.25 to 4.
            const glm::vec2 p = prev + dir * (70.0f * t) + glm::vec2(0, 30.0f * t * t);
            FillCircle(img, p, 10.0f * (1.0f - t * 0.6f), leaf);
        }
    }
    return img;
}

PixelImage PaintCrown() {
    PixelImage img(64, 48);
    const Color gold = kiln::ColorFromBytes(252, 196, 48);
    FillRoundedRect(img, {6, 26}, {58, 44}, 3, gold);
    for (float x : {10.0f, 32.0f, 54.0f}) {
        // Prongs reach down to y = 30, into the band that starts at 26, so no gap shows.
        FillCapsule(img, {x, 30}, {x, 10}, 5, gold);
        FillCircle(img, {x, 8}, 5, kiln::ColorFromBytes(230, 70, 60));
    }
    return img;
}

PixelImage PaintParticle() {
    PixelImage img(32, 32);
    ForEachPixel(img, [&](int x, int y, glm::vec2 p) {
        const float d = glm::length(p - glm::vec2(16.0f)) / 16.0f;
        // Alpha falls evenly to 0 at 16 pixels from the centre; the clamp stops the corners, which
        // are farther away, from going negative.
        img.Set(x, y, Color(1, 1, 1, glm::clamp(1.0f - d, 0.0f, 1.0f)));
    });
    return img;
}

}  // namespace art

void RegisterSceneryArt(kiln::TextureRegistry& registry) {
    using Painter = kiln::TextureRegistry::Painter;
    // Each painter holds its own i and seeds with 100, 101 or 102, so a cloud has the same shape
    // whenever it is painted.
    for (uint32_t i = 0; i < 3; ++i)
        registry.Register("cloud_" + std::to_string(i), Painter([i] { return art::PaintCloud(100 + i); }));
    registry.Register("coin", Painter([] { return art::PaintCoin(); }));
    registry.Register("marker_post", Painter([] { return art::PaintMarkerPost(); }));
    registry.Register("deco_cactus", Painter([] { return art::PaintCactus(); }));
    registry.Register("deco_rock", Painter([] { return art::PaintRock(); }));
    registry.Register("deco_palm", Painter([] { return art::PaintPalm(); }));
    registry.Register("aeroplane", Painter([] { return art::PaintAeroplane(); }));
    registry.Register("crown", Painter([] { return art::PaintCrown(); }));
    registry.Register("particle", Painter([] { return art::PaintParticle(); }));
}
