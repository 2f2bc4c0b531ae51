// Ball characters: a shaded ball with a face.
#include <string>

#include "game/art/generated_art.h"
#include "game/art/paint.h"

namespace art {

// Paints from back to front: outline, shaded disc, eyes, smile, cheeks. PatternBall in
// item_art.cpp draws marks around this face, so moving the face here means checking the limits in
// OnBallRim too.
PixelImage PaintBall(Color body) {
    constexpr int kSize = 128;
    PixelImage img(kSize, kSize);
    const glm::vec2 c(64.0f, 64.0f);
    const float r = 60.0f;
    FillCircle(img, c, r + 2.0f, Color(glm::vec3(body) * 0.45f, 1.0f));  // outline
    // Light from the top left: blend towards white and black across the disc.
    ForEachPixel(img, [&](int x, int y, glm::vec2 p) {
        const glm::vec2 d = (p - c) / r;
        const float len = glm::length(d);
        if (len > 1.0f) return;
        // d runs from -1 to 1 across the disc, so light is 0.65 in the centre, about 0.82 at
        // (-0.5, -0.5) and about 0.12 at (0.5, 0.5). The body colour is then scaled between 55%
        // and 100%.
        const float light = glm::clamp(0.65f - 0.5f * (d.x + d.y) * 0.7f - len * 0.25f, 0.0f, 1.0f);
        glm::vec3 rgb = glm::mix(glm::vec3(body) * 0.55f, glm::vec3(body), light);
        // A white glint around (-0.45, -0.45), capped at 60% and gone 0.375 radii from its middle.
        rgb = glm::mix(rgb, glm::vec3(1.0f), glm::clamp(0.9f - glm::length(d + glm::vec2(0.45f, 0.45f)) * 2.4f, 0.0f, 0.6f));
        // Fades over the last 2% of the radius, about 1.2 pixels, into the darker outline disc
        // beneath.
        img.Blend(x, y, Color(rgb, glm::clamp(1.0f - (len - 0.98f) * 50.0f, 0.0f, 1.0f)));
    });
    const Color white(1.0f), pupil(0.08f, 0.08f, 0.12f, 1.0f);
    for (float ex : {48.0f, 84.0f}) {
        FillEllipse(img, {ex, 54.0f}, {11.0f, 14.0f}, white);
        FillCircle(img, {ex + 3.0f, 56.0f}, 6.0f, pupil);
        FillCircle(img, {ex + 5.0f, 53.0f}, 2.0f, white);
    }
    // A smile: a thick arc made of capsules.
    glm::vec2 prev(0.0f);
    for (int i = 0; i <= 10; ++i) {
        // Ten steps from 200 to 340 degrees. The sine is negated because y grows downward, so the
        // arc hangs below its centre and is lowest, y = 92, at 270 degrees.
        const float a = glm::radians(200.0f + 14.0f * static_cast<float>(i));
        const glm::vec2 p = glm::vec2(66.0f, 70.0f) + glm::vec2(std::cos(a), -std::sin(a)) * 22.0f;
        if (i > 0) FillCapsule(img, prev, p, 3.0f, pupil);
        prev = p;
    }
    FillEllipse(img, {36.0f, 78.0f}, {8.0f, 5.0f}, Color(1.0f, 0.45f, 0.45f, 0.45f));
    FillEllipse(img, {96.0f, 78.0f}, {8.0f, 5.0f}, Color(1.0f, 0.45f, 0.45f, 0.45f));
    return img;
}

}  // namespace art

void RegisterBallArt(kiln::TextureRegistry& registry) {
    using kiln::ColorFromBytes;
    registry.Register("ball_player", kiln::TextureRegistry::Painter([] { return art::PaintBall(ColorFromBytes(85, 202, 77)); }));
    registry.Register("ball_rival", kiln::TextureRegistry::Painter([] { return art::PaintBall(ColorFromBytes(245, 140, 40)); }));
    const struct {
        const char* tint;
        kiln::Color color;
    } tints[] = {
        {"red", ColorFromBytes(225, 60, 60)},     {"blue", ColorFromBytes(60, 120, 230)},
        {"purple", ColorFromBytes(150, 80, 210)}, {"pink", ColorFromBytes(240, 110, 180)},
        {"teal", ColorFromBytes(40, 190, 180)},   {"yellow", ColorFromBytes(240, 210, 50)},
        {"grey", ColorFromBytes(150, 150, 160)},
    };
    for (const auto& t : tints) {
        // The painter runs later, when this local table is gone, so it holds its own copy of the
        // colour.
        const kiln::Color color = t.color;
        registry.Register(std::string("ball_rival_") + t.tint,
                          kiln::TextureRegistry::Painter([color] { return art::PaintBall(color); }));
    }
}
