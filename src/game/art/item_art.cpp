// Art of the item menus and the shop: patterned balls, grounds, world
// backdrops with their thumbnails, and a few panel icons.
#include <algorithm>
#include <cmath>
#include <string>

#include "game/art/generated_art.h"
#include "game/art/paint.h"

namespace art {

// Both are defined in other art sources. They must stay in namespace art, outside the unnamed
// namespace below, with the same parameter types, or the link fails.
PixelImage PaintBall(Color body);
PixelImage PaintDunes(Color crest, Color deep, uint32_t seed);

namespace {

enum class Pattern { Stripes, Dots, Band, Star, Flames };

// Pixel of a 128 px ball inside its disc, away from the face.
bool OnBallRim(glm::vec2 p) {
    // Radius 58 stays clear of the soft edge that PaintBall starts at 58.8. The other limits go
    // round the face: the eyes begin at y = 40, the smile ends at y = 95 and the cheeks span x =
    // 28 to 104, while the sides counted here are x below 20 or above 108.
    const glm::vec2 d = p - glm::vec2(64.0f);
    if (glm::length(d) > 58.0f) return false;
    return p.y < 38.0f || p.y > 96.0f || std::fabs(d.x) > 44.0f;
}

// Starts from the finished ball, face included, and mixes the mark colour into the rim pixels
// only. In the loop, a is the share of mark at a pixel; 0 leaves it as it was.
PixelImage PatternBall(Color body, Color mark, Pattern pattern) {
    PixelImage img = PaintBall(body);
    ForEachPixel(img, [&](int x, int y, glm::vec2 p) {
        if (!OnBallRim(p)) return;
        float a = 0.0f;
        switch (pattern) {
            // Stripes repeat every 22 pixels and are 8 wide; the 0.4 slants them, shifting each
            // row 0.4 pixels left of the one above.
            case Pattern::Stripes: a = std::fmod(p.x + p.y * 0.4f, 22.0f) < 8.0f ? 0.8f : 0.0f; break;
            case Pattern::Dots: {
                // Folds the image into 18 pixel cells and measures from the middle of each, which
                // gives one dot per cell.
                const glm::vec2 cell = glm::mod(p, glm::vec2(18.0f)) - glm::vec2(9.0f);
                a = Coverage(glm::length(cell) - 4.5f) * 0.85f;
                break;
            }
            // One bar lies above the eyes and one below the smile; a bar through the middle would
            // show only at the sides because of the rim test.
            case Pattern::Band: a = (p.y > 100.0f && p.y < 112.0f) || (p.y > 16.0f && p.y < 28.0f) ? 0.85f : 0.0f; break;
            // Dividing by 3 gives a whole 3 by 3 block one hash value, so the specks are small
            // squares on roughly 7% of the blocks. The seed is fixed, so star balls share the same
            // sprinkle.
            case Pattern::Star: a = Hash(x / 3, y / 3, 5) > 0.93f ? 1.0f : 0.0f; break;
            case Pattern::Flames: {
                // Tongue tips rise to y = 90, about 12.6 pixels apart. Under the smile the rim
                // test hides what lies above y = 96, so full tips show only at the sides.
                const float tongue = 100.0f - 10.0f * std::fabs(std::sin(p.x * 0.25f));
                a = p.y > tongue ? 0.85f : 0.0f;
                break;
            }
        }
        if (a > 0.0f) {
            const Color under = img.At(x, y);
            img.Set(x, y, Color(glm::mix(glm::vec3(under), glm::vec3(mark), a), under.a));
        }
    });
    return img;
}

PixelImage PaintSkyQuad(Color top, Color bottom, bool stars) {
    PixelImage img(64, 128);
    ForEachPixel(img, [&](int x, int y, glm::vec2) {
        Color c = glm::mix(top, bottom, static_cast<float>(y) / 127.0f);
        if (stars && y < 90 && Hash(x, y, 91) > 0.975f) c = glm::mix(c, Color(1.0f), 0.9f);
        img.Set(x, y, c);
    });
    return img;
}

// A flat halo of radius 62 lies under a disc of radius 40; glow is the halo's alpha, and 0 leaves
// it out.
PixelImage PaintDisc(Color c, float glow, bool crescent) {
    PixelImage img(128, 128);
    if (glow > 0.0f) FillCircle(img, {64, 64}, 62, Color(glm::vec3(c), glow));
    FillCircle(img, {64, 64}, 40, c);
    if (crescent) {
        // Bite the disc out again where the shadow lies.
        ForEachPixel(img, [&](int x, int y, glm::vec2 p) {
            // The shadow circle sits up and to the right of the centre, so the part left over is
            // thickest at the lower left. Halo and disc lose alpha alike, and fully covered pixels
            // become transparent.
            const float cover = Coverage(glm::length(p - glm::vec2(84.0f, 52.0f)) - 36.0f);
            if (cover <= 0.0f) return;
            Color under = img.At(x, y);
            under.a *= 1.0f - cover;
            img.Set(x, y, under);
        });
    }
    return img;
}

// A row of far hills or mesas along the bottom of a wide strip.
PixelImage PaintSkyline(Color c, bool mesas, uint32_t seed) {
    // h is the y of the land's upper edge in a column. Since y grows downward, a smaller h means
    // higher ground.
    PixelImage img(512, 128);
    ForEachPixel(img, [&](int x, int y, glm::vec2 p) {
        float h;
        if (mesas) {
            const int block = x / 64;
            const float top = 40.0f + 50.0f * Hash(block, 1, seed);
            const float edge = std::fabs(std::fmod(p.x, 64.0f) - 32.0f);
            // Flat for 22 pixels either side of the block's middle, then falling 4 pixels per
            // column. In the outermost column edge is 31.5, so a top of 40 has dropped to 78,
            // while a top of 90 has dropped to 128, the image height, and nothing is painted
            // there.
            h = edge < 22.0f ? top : top + (edge - 22.0f) * 4.0f;
        } else {
            h = 60.0f + 30.0f * Noise(p.x / 60.0f, 0.0f, seed) + 10.0f * std::sin(p.x / 23.0f);
        }
        // Softens the edge over one pixel: with h = 60.5, row 60 has its centre on the edge and
        // gets alpha 0.5.
        const float a = glm::clamp(p.y - h + 0.5f, 0.0f, 1.0f);
        if (a > 0.0f) img.Set(x, y, Color(glm::vec3(c), a));
    });
    return img;
}

PixelImage PaintPalms(Color c) {
    PixelImage img(256, 128);
    for (int i = 0; i < 3; ++i) {
        const float x = 40.0f + 85.0f * static_cast<float>(i);
        const float lean = (i % 2 ? -1.0f : 1.0f) * 10.0f;
        FillCapsule(img, {x, 128.0f}, {x + lean, 50.0f}, 4.0f, c);
        for (int leaf = 0; leaf < 6; ++leaf) {
            const float a = glm::radians(20.0f + 28.0f * static_cast<float>(leaf));
            const glm::vec2 tip = glm::vec2(x + lean, 50.0f) + glm::vec2(std::cos(a) * 34.0f * (leaf < 3 ? 1.0f : -1.0f) * (leaf < 3 ? 1 : 1), -std::sin(a) * 16.0f + 10.0f);
            FillCapsule(img, {x + lean, 50.0f}, tip, 3.5f, c);
        }
    }
    return img;
}

// A small picture of a world for its item button.
PixelImage PaintWorldThumb(Color skyTop, Color skyBottom, Color disc, Color land, bool stars) {
    // The scene is painted as a full square first; the frame made afterwards supplies the alpha,
    // so the rounded corners need no special case here.
    PixelImage img(128, 128);
    ForEachPixel(img, [&](int x, int y, glm::vec2 p) {
        Color c = glm::mix(skyTop, skyBottom, static_cast<float>(y) / 127.0f);
        if (stars && y < 70 && Hash(x, y, 17) > 0.96f) c = Color(1.0f);
        const float ground = 92.0f + 10.0f * std::sin(p.x / 18.0f);
        if (p.y > ground) c = land;
        img.Set(x, y, c);
    });
    FillCircle(img, {88, 44}, 18, disc);
    PixelImage framed(128, 128);
    FillRoundedRect(framed, {0, 0}, {128, 128}, 20, Color(1.0f));
    ForEachPixel(framed, [&](int x, int y, glm::vec2) {
        Color f = framed.At(x, y);
        if (f.a <= 0.0f) return;
        const Color c = img.At(x, y);
        framed.Set(x, y, Color(glm::vec3(c), f.a));
    });
    return framed;
}

PixelImage PaintSpeaker(bool on) {
    PixelImage img(96, 96);
    const Color w(1.0f);
    FillRoundedRect(img, {18, 36}, {38, 60}, 3, w);
    for (int y = 0; y < 96; ++y)
        for (int x = 36; x < 58; ++x) {
            // The cone's half height grows from 12 at x = 36, matching the body, to 37.2 at x =
            // 57. Its first two columns overlap the body, so no gap shows.
            const float half = 12.0f + (static_cast<float>(x) - 36.0f) * 1.2f;
            if (std::fabs(static_cast<float>(y) - 48.0f) < half) img.Set(x, y, w);
        }
    if (on) {
        for (float r : {14.0f, 26.0f}) {
            ForEachPixel(img, [&](int x, int y, glm::vec2 p) {
                const glm::vec2 d = p - glm::vec2(58.0f, 48.0f);
                // Keeps a wedge to the right of the cone, about 52 degrees up and down, so a ring
                // shows only as an arc.
                if (d.x < 2.0f || std::fabs(d.y) > d.x * 1.3f) return;
                const float a = Coverage(std::fabs(glm::length(d) - r) - 2.5f);
                if (a > 0.0f) img.Blend(x, y, Color(1, 1, 1, a));
            });
        }
    } else {
        FillCapsule(img, {64, 34}, {86, 62}, 3.5f, w);
        FillCapsule(img, {86, 34}, {64, 62}, 3.5f, w);
    }
    return img;
}

PixelImage PaintDiamond() {
    PixelImage img(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float dx = std::fabs(static_cast<float>(x) + 0.5f - 32.0f);
            const float dy = static_cast<float>(y) + 0.5f;
            // The upper part widens from 10 to about 28 between y = 8 and 22, and the lower
            // narrows to a point at y = 60. Row 21 gives 27.55 and row 22 gives 28.125, so the
            // parts meet without a visible step; if one slope changes, the other must follow.
            const bool inside = dy < 22.0f ? (dy > 8.0f && dx < 10.0f + (dy - 8.0f) * 1.3f) : (dx < (60.0f - dy) * 0.75f);
            if (!inside) continue;
            const float shade = dx < 8.0f ? 1.0f : 0.8f;
            img.Set(x, y, Color(0.35f * shade, 0.85f * shade, 1.0f * shade, 1.0f));
        }
    return img;
}

PixelImage PaintSelectFrame() {
    // A rounded ring: inside the outer rectangle and outside the inner one.
    PixelImage img(128, 128);
    // Signed distance to a rounded box around the image centre. For half 63 and r 24, the point
    // (64, 2) gives q = (-39, 23), so 23 + 0 - 24 = -1: one pixel inside.
    auto box = [](glm::vec2 p, glm::vec2 half, float r) {
        const glm::vec2 q = glm::abs(p - glm::vec2(64.0f)) - half + glm::vec2(r);
        return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
    };
    ForEachPixel(img, [&](int x, int y, glm::vec2 p) {
        const float outer = Coverage(box(p, glm::vec2(63.0f), 24.0f));
        const float inner = Coverage(box(p, glm::vec2(54.0f), 16.0f));
        // Leaves a ring 9 pixels wide on the straight sides, soft on both edges, with a
        // transparent middle.
        const float a = outer * (1.0f - inner);
        if (a > 0.0f) img.Set(x, y, Color(1.0f, 1.0f, 1.0f, a));
    });
    return img;
}

}  // namespace
}  // namespace art

void RegisterItemArt(kiln::TextureRegistry& registry) {
    using kiln::ColorFromBytes;
    using Painter = kiln::TextureRegistry::Painter;
    using art::Pattern;
    const struct {
        const char* name;
        kiln::Color body, mark;
        Pattern pattern;
    } balls[] = {
        // The ball menu's items.
        {"ball_item_melon", ColorFromBytes(120, 200, 90), ColorFromBytes(40, 110, 50), Pattern::Stripes},
        {"ball_item_ocean", ColorFromBytes(70, 140, 235), ColorFromBytes(230, 245, 255), Pattern::Band},
        {"ball_item_ladybug", ColorFromBytes(225, 55, 50), ColorFromBytes(30, 20, 20), Pattern::Dots},
        {"ball_item_galaxy", ColorFromBytes(90, 60, 170), ColorFromBytes(255, 250, 210), Pattern::Star},
        {"ball_item_ember", ColorFromBytes(245, 150, 40), ColorFromBytes(220, 40, 30), Pattern::Flames},
        {"ball_item_gold", ColorFromBytes(240, 196, 60), ColorFromBytes(255, 245, 190), Pattern::Band},
        // The shop's racers.
        {"shop_pebble", ColorFromBytes(160, 160, 170), ColorFromBytes(110, 110, 120), Pattern::Dots},
        {"shop_cherry", ColorFromBytes(200, 30, 60), ColorFromBytes(255, 180, 190), Pattern::Stripes},
        {"shop_lagoon", ColorFromBytes(40, 190, 180), ColorFromBytes(230, 255, 250), Pattern::Band},
        {"shop_sunset", ColorFromBytes(250, 120, 80), ColorFromBytes(255, 220, 90), Pattern::Flames},
        {"shop_royal", ColorFromBytes(110, 50, 160), ColorFromBytes(250, 210, 60), Pattern::Star},
    };
    for (const auto& b : balls) {
        const auto body = b.body, mark = b.mark;
        const Pattern pattern = b.pattern;
        // The captures are copies, since the table above ends with this function and the painter
        // runs later.
        registry.Register(b.name, Painter([=] { return art::PatternBall(body, mark, pattern); }));
    }
    registry.Register("ground_redrock", Painter([] { return art::PaintDunes(ColorFromBytes(226, 130, 84), ColorFromBytes(150, 60, 40), 51); }));
    registry.Register("ground_snow", Painter([] { return art::PaintDunes(ColorFromBytes(250, 252, 255), ColorFromBytes(170, 196, 226), 63); }));
    registry.Register("ground_ash", Painter([] { return art::PaintDunes(ColorFromBytes(130, 126, 132), ColorFromBytes(58, 54, 64), 77); }));
    // Repeats the colours and seeds of dunes_gold, dunes_dusk and dunes_pale; a change to those
    // has to be copied here or the picture no longer matches.
    registry.Register("ground_mixed", Painter([] {
        // The item picture of "every sand": a strip of each of the shipped ones.
        kiln::PixelImage a = art::PaintDunes(ColorFromBytes(250, 214, 130), ColorFromBytes(214, 150, 70), 11);
        kiln::PixelImage b = art::PaintDunes(ColorFromBytes(236, 150, 110), ColorFromBytes(150, 80, 90), 23);
        kiln::PixelImage c = art::PaintDunes(ColorFromBytes(246, 236, 210), ColorFromBytes(200, 184, 150), 37);
        // With width 128 the cuts fall at 42 and 85: columns 0 to 41 stay from a, 42 to 84 come
        // from b and 85 to 127 from c. The three images have the same size, so the indices fit.
        for (int y = 0; y < a.height; ++y)
            for (int x = a.width / 3; x < a.width; ++x) a.Set(x, y, x < 2 * a.width / 3 ? b.At(x, y) : c.At(x, y));
        return a;
    }));

    registry.Register("world_sun", Painter([] { return art::PaintDisc(ColorFromBytes(255, 236, 150), 0.25f, false); }));
    registry.Register("world_mesas", Painter([] { return art::PaintSkyline(ColorFromBytes(214, 170, 140, 150), true, 3); }));
    registry.Register("world_sky_dusk", Painter([] { return art::PaintSkyQuad(ColorFromBytes(70, 50, 120), ColorFromBytes(250, 150, 100), false); }));
    registry.Register("world_dusk_sun", Painter([] { return art::PaintDisc(ColorFromBytes(255, 120, 70), 0.3f, false); }));
    registry.Register("world_palms", Painter([] { return art::PaintPalms(ColorFromBytes(50, 30, 60, 230)); }));
    registry.Register("world_sky_night", Painter([] { return art::PaintSkyQuad(ColorFromBytes(10, 14, 40), ColorFromBytes(40, 60, 110), true); }));
    registry.Register("world_moon", Painter([] { return art::PaintDisc(ColorFromBytes(240, 240, 220), 0.15f, true); }));
    registry.Register("world_hills_night", Painter([] { return art::PaintSkyline(ColorFromBytes(20, 26, 50, 230), false, 9); }));
    // The sky and disc colours of the three thumbs repeat those of the full-size sky, sun and moon
    // textures, so change them together.
    registry.Register("world_thumb_noon", Painter([] {
        return art::PaintWorldThumb(ColorFromBytes(86, 160, 230), ColorFromBytes(200, 230, 250), ColorFromBytes(255, 236, 150),
                                    ColorFromBytes(196, 140, 110), false);
    }));
    registry.Register("world_thumb_dusk", Painter([] {
        return art::PaintWorldThumb(ColorFromBytes(70, 50, 120), ColorFromBytes(250, 150, 100), ColorFromBytes(255, 120, 70),
                                    ColorFromBytes(50, 30, 60), false);
    }));
    registry.Register("world_thumb_night", Painter([] {
        return art::PaintWorldThumb(ColorFromBytes(10, 14, 40), ColorFromBytes(40, 60, 110), ColorFromBytes(240, 240, 220),
                                    ColorFromBytes(20, 26, 50), true);
    }));
    registry.Register("ui_sound_on", Painter([] { return art::PaintSpeaker(true); }));
    registry.Register("ui_sound_off", Painter([] { return art::PaintSpeaker(false); }));
    registry.Register("ui_diamond", Painter([] { return art::PaintDiamond(); }));
    registry.Register("ui_select_frame", Painter([] { return art::PaintSelectFrame(); }));
}
