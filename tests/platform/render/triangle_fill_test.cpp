// The offscreen filler for opaque triangles: coverage without cracks,
// sampling, tint, clipping, and its place in the drawing order.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "core/entity.h"
#include "core/world.h"
#include "render/camera.h"
#include "render/mesh_renderer.h"
#include "render/render_service.h"
#include "render/render_settings.h"
#include "render/sprite.h"
#include "render/texture_registry.h"
#include "render/triangle_fill.h"

namespace kiln {
namespace {

// Pixels are 32-bit words with alpha in the top byte, then red, green and blue. The sand word
// equals the tint {0xD0, 0xB0, 0x70, 255} the tests pass.
constexpr uint32_t kEmpty = 0, kSand = 0xFFD0B070u;

// A small pixel buffer to fill and look into. The width and height come before the pixels because
// the buffer's size is computed from them, and members are initialised in order of declaration. A
// target holds a bare pointer into the buffer, so the canvas must outlive it; At does not check
// its range.
struct Canvas {
    int w = 64, h = 48;
    std::vector<uint32_t> pixels = std::vector<uint32_t>(static_cast<size_t>(w * h), kEmpty);
    FillTarget Target(SDL_Rect clip) { return FillTarget{pixels.data(), w, clip}; }
    FillTarget Target() { return Target({0, 0, w, h}); }
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y * w + x)]; }
};

// A vertex in opaque white, for tests that colour through the tint argument.
SDL_Vertex V(float x, float y, float u = 0, float v = 0) {
    return SDL_Vertex{{x, y}, {255, 255, 255, 255}, {u, v}};
}

// A hill-like strip: columns of two triangles from a wavy surface down to
// the bottom, at fractional positions, like a mesh seen through a camera.
struct Strip {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    float Surface(float x) const { return 10.3f + 6.7f * std::sin(x * 0.21f); }
    explicit Strip(float bottom) {
        // 21 columns run from x = -3.37 to 67.23 and so reach past both sides of the 64-pixel
        // canvas. Each adds its surface vertex at an even index and its bottom vertex at the odd
        // one after it.
        for (int i = 0; i <= 20; ++i) {
            const float x = -3.37f + static_cast<float>(i) * 3.53f;
            vertices.push_back(V(x, Surface(x)));
            vertices.push_back(V(x, bottom));
        }
        for (int i = 0; i < 20; ++i) {
            const int a = 2 * i;
            // The two triangles share the edge between a + 1 and a + 2, and neighbouring columns
            // share their upright edges. These shared edges are where a gap could appear.
            indices.insert(indices.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
        }
    }
};

TEST(TriangleFill, AStripOfThinTrianglesLeavesNoCracks) {
    Canvas canvas;
    const Strip strip(40.6f);
    FillTriangles(canvas.Target(), nullptr, {0xD0, 0xB0, 0x70, 255}, strip.vertices.data(),
                  static_cast<int>(strip.vertices.size()), strip.indices.data(),
                  static_cast<int>(strip.indices.size()));
    for (int x = 0; x < canvas.w; ++x) {
        for (int y = 0; y < canvas.h; ++y) {
            // A pixel counts as covered by where its centre lies. For the bottom at 40.6, row 40
            // with its centre at 40.5 is filled and row 41 is not.
            const float yc = static_cast<float>(y) + 0.5f;
            // Away from the surface's chords the answer is plain.
            const float s = strip.Surface(static_cast<float>(x) + 0.5f);
            // The mesh follows straight chords 3.53 wide between points of the sine, which stray
            // from the curve by less than half a pixel. One pixel of distance therefore leaves no
            // doubt, and the pixels in between are not judged.
            if (yc > s + 1.0f && yc < 40.6f) {
                ASSERT_EQ(canvas.At(x, y), kSand) << x << "," << y;
            }
            if (yc < s - 1.0f || yc > 40.6f) {
                ASSERT_EQ(canvas.At(x, y), kEmpty) << x << "," << y;
            }
        }
    }
}

TEST(TriangleFill, StaysInsideTheClipAndSkipsBadIndices) {
    Canvas canvas;
    // Larger than the canvas on every side, so the clip rectangle alone decides what gets filled.
    const SDL_Vertex quad[4] = {V(-10, -10), V(100, -10), V(100, 100), V(-10, 100)};
    // The first two triangles form the quad. The third names vertex 7 of only four and the fourth
    // a negative one; both must be passed over without reading outside the array.
    const int indices[] = {0, 1, 2, 0, 2, 3, 0, 7, 2, -1, 1, 2};
    FillTriangles(canvas.Target({8, 4, 20, 10}), nullptr, {0xD0, 0xB0, 0x70, 255}, quad, 4, indices, 12);
    int filled = 0;
    for (int y = 0; y < canvas.h; ++y) {
        for (int x = 0; x < canvas.w; ++x) {
            const bool inside = x >= 8 && x < 28 && y >= 4 && y < 14;
            EXPECT_EQ(canvas.At(x, y), inside ? kSand : kEmpty) << x << "," << y;
            filled += canvas.At(x, y) == kSand;
        }
    }
    // 20 * 10 pixels of clip. Its right and bottom edges, 28 and 14, are not part of it.
    EXPECT_EQ(filled, 200);
}

TEST(TriangleFill, StretchedTexturesBlendBetweenTexelsAndTakeTheTint) {
    FillTexture texture;
    const uint32_t redBlue[2] = {0xFFFF0000u, 0xFF0000FFu};
    texture.Assign(redBlue, 2, 1);
    // Two texels over 64 pixels: each is 32 wide, with centres at columns 16 and 48. Columns 2 and
    // 61 lie beyond the centres and keep the pure colours even when blending.
    const SDL_Vertex quad[4] = {V(0, 0, 0, 0), V(64, 0, 1, 0), V(64, 48, 1, 1), V(0, 48, 0, 1)};
    const int indices[] = {0, 1, 2, 0, 2, 3};
    struct Case {
        bool linear;
        SDL_Color tint;
        uint32_t left, middle, right;
    };
    // The middle column samples 0.52 texels past the red centre.
    const Case cases[] = {
        {true, {255, 255, 255, 255}, 0xFFFF0000u, 0xFF7B0083u, 0xFF0000FFu},
        {false, {255, 255, 255, 255}, 0xFFFF0000u, 0xFF0000FFu, 0xFF0000FFu},
        {false, {128, 255, 64, 255}, 0xFF800000u, 0xFF000040u, 0xFF000040u},
    };
    for (const Case& c : cases) {
        // The filter is a flag read while filling, so one assigned texture serves all the cases.
        texture.linear = c.linear;
        Canvas canvas;
        // The vertices stay white while the tint argument changes, so the expected colours show
        // that the argument does the tinting. Red 255 with a tint of 128 gives 0x80, and blue 255
        // with 64 gives 0x40.
        FillTriangles(canvas.Target(), &texture, c.tint, quad, 4, indices, 6);
        EXPECT_EQ(canvas.At(2, 20), c.left) << c.linear;
        EXPECT_EQ(canvas.At(32, 20), c.middle) << c.linear;
        EXPECT_EQ(canvas.At(61, 20), c.right) << c.linear;
    }
}

TEST(TriangleFill, VertexOrderDoesNotChangeTheSamples) {
    // A 4x4 texture with a different colour in every texel.
    std::vector<uint32_t> texels;
    // The factor raises red by 15, green by 10 and blue by 5 per texel. At texel 15 they reach
    // 225, 150 and 75, so no channel spills into the next.
    for (uint32_t i = 0; i < 16; ++i) texels.push_back(0xFF000000u | i * 0x0F0A05u);
    FillTexture texture;
    texture.Assign(texels.data(), 4, 4);
    const SDL_Vertex corners[3] = {V(3.2f, 2.7f, 0, 0), V(60.1f, 9.4f, 1, 0.2f), V(20.6f, 45.3f, 0.3f, 1)};
    // Starts in ascending order, which next_permutation needs to go through all six orders before
    // it returns false.
    int order[3] = {0, 1, 2};
    const int indices[3] = {0, 1, 2};
    // Holds the two canvases of the first vertex order, nearest sampling followed by linear. The
    // later orders are compared with these.
    std::vector<uint32_t> first;
    do {
        // Position and texture coordinates move together, so the triangle stays the same while its
        // starting vertex and its winding change.
        const SDL_Vertex v[3] = {corners[order[0]], corners[order[1]], corners[order[2]]};
        for (bool linear : {false, true}) {
            texture.linear = linear;
            Canvas canvas;
            FillTriangles(canvas.Target(), &texture, {255, 255, 255, 255}, v, 3, indices, 3);
            // True just for the two fills of the first order. After them the vector holds both
            // canvases, and the linear one begins one canvas length in.
            if (first.size() < 2 * canvas.pixels.size())
                first.insert(first.end(), canvas.pixels.begin(), canvas.pixels.end());
            else
                ASSERT_TRUE(
                    std::equal(canvas.pixels.begin(), canvas.pixels.end(),
                               first.begin() + (linear ? static_cast<long>(canvas.pixels.size()) : 0)))
                    << order[0] << order[1] << order[2] << " linear " << linear;
        }
    } while (std::next_permutation(order, order + 3));
}

// The four-pixel loops against the one-pixel reference, over every way of
// writing (copy, tint, blend, tinted blend) and sampling (nearest, linear
// along one axis or both), with rows of every length and skewed triangles.
TEST(TriangleFill, FourPixelLoopsMatchTheOnePixelReference) {
    // A fixed seed makes the sequence repeat from run to run, so a reported case and round can be
    // reproduced.
    uint32_t seed = 12345u;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short cycles, so they are dropped; 24 bits
        // remain.
        return seed >> 8;
    };
    auto unit = [&] { return static_cast<float>(next() % 10000) / 10000.0f; };
    // Premultiplied texels; a see-through texture has clear, faint and full ones.
    auto makeTexture = [&](int w, int h, bool opaque) {
        std::vector<uint32_t> texels(static_cast<size_t>(w * h));
        for (uint32_t& t : texels) {
            const uint32_t kind = next() % 4;
            // One texel in four is full, one clear, one faint with alpha 1 to 40, and one anything
            // from 0 to 255. An opaque texture ignores the kind and uses 255.
            const uint32_t a = opaque || kind == 3 ? 255u : kind == 0 ? 0u : kind == 1 ? 1u + next() % 40 : next() % 256;
            // Keeps the colour at or below alpha, as premultiplied texels require. A clear texel
            // gets colour 0.
            const auto c = [&] { return a ? next() % (a + 1) : 0u; };
            t = a << 24 | c() << 16 | c() << 8 | c();
        }
        FillTexture texture;
        texture.Assign(texels.data(), w, h);
        return texture;
    };
    struct Case {
        bool opaque;
        SDL_Color tint;
        float stretch;  // pixels per texel: above 2 interpolates
        bool linear;
    };
    const Case cases[] = {
        {true, {255, 255, 255, 255}, 6.0f, true},  {true, {255, 255, 255, 255}, 0.7f, true},
        {true, {200, 90, 30, 255}, 5.0f, true},    {true, {255, 255, 255, 255}, 3.0f, false},
        {false, {255, 255, 255, 255}, 0.8f, true}, {false, {255, 255, 255, 255}, 7.0f, true},
        {false, {180, 220, 40, 160}, 1.0f, true},  {false, {90, 200, 250, 255}, 4.0f, true},
        {true, {255, 255, 255, 120}, 3.0f, true},  {false, {255, 255, 255, 255}, 2.5f, false},
    };
    for (const Case& c : cases) {
        FillTexture texture = makeTexture(5 + static_cast<int>(next() % 20), 3 + static_cast<int>(next() % 20),
                                          c.opaque);
        texture.linear = c.linear;
        for (int round = 0; round < 12; ++round) {
            // Both canvases begin with the same varied pixels. Blending reads what is underneath,
            // so unequal backgrounds would show up as false differences.
            Canvas fast, reference;
            // Not always opaque underneath, so that clear texels must leave it alone.
            for (size_t i = 0; i < fast.pixels.size(); ++i) fast.pixels[i] = reference.pixels[i] = next() * 0x101u;
            // Corners anywhere around the canvas; uv spans the texture once,
            // squeezed or stretched, sometimes along one axis only.
            std::vector<SDL_Vertex> v;
            // Rounds take turns at halving the horizontal stretch, the vertical one, or neither. A
            // stretch of 3 becomes 1.5 by 3, which crosses the limit of 2 along one axis only and
            // so reaches the sampling that is linear one way.
            const float su = (round % 3 == 0 ? 0.5f : 1.0f) * c.stretch, sv = (round % 3 == 1 ? 0.5f : 1.0f) * c.stretch;
            const float spanX = static_cast<float>(texture.width) * su, spanY = static_cast<float>(texture.height) * sv;
            const float x0 = unit() * 40.0f - 8.0f, y0 = unit() * 30.0f - 6.0f;
            const float skew = (unit() - 0.5f) * 0.6f;
            for (int k = 0; k < 4; ++k) {
                const float u = k == 1 || k == 2 ? 1.0f : 0.0f, t = k >= 2 ? 1.0f : 0.0f;
                // Shears both axes, so the quad becomes a parallelogram with slanted edges and
                // rows of differing lengths. Some corners can fall outside the canvas, which
                // brings clipping into the comparison.
                v.push_back(SDL_Vertex{{x0 + u * spanX + t * spanY * skew, y0 + t * spanY + u * spanX * skew},
                                       c.tint,
                                       {u, t}});
            }
            const int indices[] = {0, 1, 2, 0, 2, 3};
            FillTriangles(fast.Target(), &texture, c.tint, v.data(), 4, indices, 6);
            // Same inputs as the call above. The results must be equal bit for bit, so a change to
            // the rounding in one routine has to be made in the other as well.
            FillTrianglesScalar(reference.Target(), &texture, c.tint, v.data(), 4, indices, 6);
            for (int y = 0; y < fast.h; ++y)
                for (int x = 0; x < fast.w; ++x)
                    ASSERT_EQ(fast.At(x, y), reference.At(x, y))
                        << "case " << (&c - cases) << " round " << round << " at " << x << "," << y;
        }
    }
}

// A picture with a hole inside a wide clear margin: blends skip the rows,
// row ends and groups of pixels that sample only clear texels, and every
// pixel still comes out as the one-pixel reference draws it, stretched or
// squeezed, skewed or turned.
TEST(TriangleFill, ClearMarginsAroundAPictureAreSkippedWithoutChangingAPixel) {
    const int w = 24, h = 16;
    std::vector<uint32_t> texels(static_cast<size_t>(w * h), 0u);
    uint32_t seed = 777u;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    // Visible texels in columns 9 .. 14 and rows 5 .. 10, faint ones at the
    // rim, around a clear hole of 3 x 2 texels.
    for (int y = 5; y <= 10; ++y)
        for (int x = 9; x <= 14; ++x) {
            if (x >= 10 && x <= 12 && y >= 7 && y <= 8) continue;
            // Alpha is at least 1 here, so each of these texels counts as visible. The left column
            // and the bottom row are faint, at 1 to 20, and still must not be skipped.
            const uint32_t a = x == 9 || y == 10 ? 1u + next() % 20 : 60u + next() % 196;
            texels[static_cast<size_t>(y * w + x)] = a << 24 | (next() % (a + 1)) << 16 | (next() % (a + 1)) << 8;
        }
    FillTexture texture;
    texture.Assign(texels.data(), w, h);
    // The lower corner is inclusive and the upper one exclusive: columns 9 to 14 give 9 and 15.
    // The hole lies inside and does not alter the box.
    EXPECT_EQ(texture.visibleMin, glm::ivec2(9, 5));
    EXPECT_EQ(texture.visibleMax, glm::ivec2(15, 11));

    struct Case {
        bool linear;
        SDL_Color tint;
        float scale;  // pixels per texel
        float turn;   // radians
    };
    const Case cases[] = {
        {true, {255, 255, 255, 255}, 8.0f, 0.0f}, {true, {255, 255, 255, 255}, 6.0f, 0.4f},
        {false, {255, 255, 255, 255}, 5.0f, 0.0f}, {true, {200, 120, 40, 180}, 7.0f, 2.6f},
        {false, {90, 200, 250, 255}, 0.8f, 0.9f}, {true, {255, 255, 255, 255}, 2.5f, -1.2f},
    };
    for (const Case& c : cases) {
        texture.linear = c.linear;
        for (int round = 0; round < 6; ++round) {
            // The varied background shows up a skip that goes too far or a clear texel that writes
            // something, as either would differ from the reference.
            Canvas fast, reference;
            for (size_t i = 0; i < fast.pixels.size(); ++i) fast.pixels[i] = reference.pixels[i] = next() * 0x101u;
            // The picture's centre near the canvas's, the margin well past its edges.
            const glm::vec2 centre(32.0f + static_cast<float>(next() % 200) / 20.0f - 5.0f,
                                   24.0f + static_cast<float>(next() % 200) / 20.0f - 5.0f);
            // The steps on screen for one texel across and one texel down: at right angles to each
            // other, as long as the scale, and turned together.
            const glm::vec2 ax = glm::vec2(std::cos(c.turn), std::sin(c.turn)) * c.scale;
            const glm::vec2 ay = glm::vec2(-std::sin(c.turn), std::cos(c.turn)) * c.scale;
            // Texel (12, 8) sits at the centre.
            auto at = [&](float tu, float tv) { return centre + ax * (tu - 12.0f) + ay * (tv - 8.0f); };
            SDL_Vertex v[4];
            const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int k = 0; k < 4; ++k) {
                // At scale 8 without a turn and with the centre at (32, 24), the texture's corner
                // lands at (-64, -40), while the visible columns 9 to 15 span pixels 8 to 56. The
                // margin thus covers the canvas on both sides of the picture.
                const glm::vec2 p = at(uv[k][0] * w, uv[k][1] * h);
                v[k] = SDL_Vertex{{p.x, p.y}, c.tint, {uv[k][0], uv[k][1]}};
            }
            const int indices[] = {0, 1, 2, 0, 2, 3};
            FillTriangles(fast.Target(), &texture, c.tint, v, 4, indices, 6);
            FillTrianglesScalar(reference.Target(), &texture, c.tint, v, 4, indices, 6);
            for (int y = 0; y < fast.h; ++y)
                for (int x = 0; x < fast.w; ++x)
                    ASSERT_EQ(fast.At(x, y), reference.At(x, y))
                        << "case " << (&c - cases) << " round " << round << " at " << x << "," << y;
        }
    }
}

// A texture updated in parts fills exactly as the same texels assigned
// whole: the edges that repeat outwards, the clear blocks and whether it is
// opaque follow the part.
TEST(TriangleFill, APartUpdatedFillsAsTheWholeAssigned) {
    const int w = 12, h = 10;
    uint32_t seed = 4242u;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    // Clear gives 0 and opaque gives alpha 255. Otherwise alpha is 1 to 254, never full, so such
    // texels are sure to make a texture not opaque.
    auto texel = [&](bool clear, bool opaque) -> uint32_t {
        if (clear) return 0u;
        const uint32_t a = opaque ? 255u : 1u + next() % 254u;
        return a << 24 | (next() % (a + 1)) << 16 | (next() % (a + 1)) << 8 | (next() % (a + 1));
    };
    enum Start { kClear, kOpaque, kMixed };
    struct Case {
        Start start;
        SDL_Rect part;
        bool clear, opaque;  // of the new texels
    };
    // The parts lie in the middle, in corners, along edges and over the whole texture. Some change
    // the opaque flag: the clear columns put into an opaque texture end it, and the opaque part
    // over all of a mixed one brings it about.
    const Case cases[] = {
        {kClear, {3, 2, 4, 3}, false, false},  {kClear, {0, 0, 2, 2}, false, true},
        {kClear, {9, 7, 3, 3}, false, false},  {kMixed, {0, 4, 12, 2}, true, false},
        {kMixed, {5, 0, 3, 10}, false, false}, {kOpaque, {2, 2, 3, 3}, false, true},
        {kOpaque, {10, 0, 2, 10}, true, false}, {kMixed, {0, 0, 12, 10}, false, true},
        {kOpaque, {0, 8, 5, 2}, false, false},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> texels(static_cast<size_t>(w * h));
        // A mixed start clears about half the texels and gives the others partial alpha.
        for (uint32_t& t : texels) t = texel(c.start == kClear || (c.start == kMixed && next() % 2), c.start == kOpaque);
        FillTexture parted;
        parted.Assign(texels.data(), w, h);
        // Packed tightly, c.part.w texels to a row, unlike the full texture with its rows of w.
        std::vector<uint32_t> part(static_cast<size_t>(c.part.w * c.part.h));
        for (uint32_t& t : part) t = texel(c.clear, c.opaque);
        // Writes the same part into the full copy, so that assigning it yields the texture the
        // update should have produced.
        for (int y = 0; y < c.part.h; ++y)
            for (int x = 0; x < c.part.w; ++x)
                texels[static_cast<size_t>((c.part.y + y) * w + c.part.x + x)] = part[static_cast<size_t>(y * c.part.w + x)];
        parted.Update(part.data(), c.part.x, c.part.y, c.part.w, c.part.h);
        FillTexture whole;
        whole.Assign(texels.data(), w, h);
        const int index = static_cast<int>(&c - cases);
        // Compared separately because the pixels alone might agree here while the flag was left
        // behind by the update.
        EXPECT_EQ(parted.opaque, whole.opaque) << "case " << index;
        // Stretched and turned, reaching past every edge of the texture.
        for (const float turn : {0.0f, 0.5f}) {
            Canvas a, b;
            for (size_t i = 0; i < a.pixels.size(); ++i) a.pixels[i] = b.pixels[i] = next() * 0x101u;
            const glm::vec2 centre(32.0f, 24.0f);
            const glm::vec2 ax = glm::vec2(std::cos(turn), std::sin(turn)) * 4.0f;
            const glm::vec2 ay = glm::vec2(-std::sin(turn), std::cos(turn)) * 4.0f;
            SDL_Vertex v[4];
            // The coordinates go a tenth past each side, so the border samples lie outside the
            // texture and take the repeated edge texels. An update that touches an edge must
            // refresh those too.
            const float uv[4][2] = {{-0.1f, -0.1f}, {1.1f, -0.1f}, {1.1f, 1.1f}, {-0.1f, 1.1f}};
            for (int k = 0; k < 4; ++k) {
                // At 4 pixels per texel the quad without a turn spans x from 3.2 to 60.8 and y
                // from 0 to 48, so nearly the whole canvas is compared.
                const glm::vec2 p = centre + ax * (uv[k][0] * w - w / 2.0f) + ay * (uv[k][1] * h - h / 2.0f);
                v[k] = SDL_Vertex{{p.x, p.y}, {255, 255, 255, 255}, {uv[k][0], uv[k][1]}};
            }
            const int indices[] = {0, 1, 2, 0, 2, 3};
            FillTriangles(a.Target(), &parted, {255, 255, 255, 255}, v, 4, indices, 6);
            FillTriangles(b.Target(), &whole, {255, 255, 255, 255}, v, 4, indices, 6);
            int differing = 0;
            for (size_t i = 0; i < a.pixels.size(); ++i) differing += a.pixels[i] != b.pixels[i];
            EXPECT_EQ(differing, 0) << "case " << index << " turn " << turn;
        }
    }
}

// Sprites are drawn by SDL and opaque meshes straight into the surface:
// a mesh must still cover what lies behind it and stay under what is in front.
TEST(TriangleFill, OpaqueMeshesKeepTheirPlaceInTheDrawingOrder) {
    RenderSettings::Current().fog = false;
    World world;
    RenderService render{RenderConfig{.width = 200, .height = 100, .offscreen = true}};
    ASSERT_TRUE(render.ok()) << render.error();
    Entity& cam = world.Create("Camera");
    cam.transform().SetPosition({0, 0, -10});
    // The camera keeps its default size. The pixel positions below count on 10 pixels per unit,
    // with the origin at (100, 50).
    cam.Add<Camera>().backgroundColor = ColorFromBytes(40, 120, 200);
    world.AddService(render);

    PixelImage sand(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) sand.Set(x, y, ColorFromBytes(200, 170, 100));
    TextureRegistry::Shared().Register("test_fill_sand", sand);
    Entity& hill = world.Create("Hill");
    // The hill reaches from x = -10 to 10 and y = -5 to 0, the full width of the lower half of the
    // image.
    hill.transform().SetPosition({-10, -5, 0});
    MeshRenderer& m = hill.Add<MeshRenderer>();
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{0, 0}, {20, 0}, {20, 5}, {0, 5}};
    mesh->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    mesh->indices = {0, 1, 2, 0, 2, 3};
    m.mesh = mesh;
    m.material = std::make_shared<Material>(Material{"test_fill_sand", Color(1.0f)});
    // Between the two sprites' orders of 0 and 2, so one must vanish behind the hill and the other
    // must show on it.
    m.sortingOrder = 1;
    // A see-through corner keeps the sprites on SDL's blending path.
    PixelImage white(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) white.Set(x, y, Color(1.0f, 1.0f, 1.0f, x + y == 0 ? 0.0f : 1.0f));
    TextureRegistry::Shared().Register("test_fill_white", white);
    auto sprite = [&](float x, int order, Color color) {
        Entity& e = world.Create("Sprite");
        e.transform().SetPosition({x, -2.5f, 0});
        Sprite& s = e.Add<Sprite>();
        s.texture = "test_fill_white";
        s.color = color;
        s.size = {2, 2};
        s.sortingOrder = order;
    };
    sprite(-4, 0, ColorFromBytes(255, 0, 0));  // behind the hill
    sprite(4, 2, ColorFromBytes(0, 255, 0));   // in front of it

    world.Step(1.0 / 60.0);
    const PixelImage img = render.ReadFrame();
    auto px = [&](int x, int y) { return glm::ivec3(glm::round(glm::vec3(img.At(x, y)) * 255.0f)); };
    // Column 60 is x = -4, the centre of the red sprite, which the hill has to cover completely.
    EXPECT_EQ(px(60, 75), glm::ivec3(200, 170, 100));
    EXPECT_EQ(px(140, 75), glm::ivec3(0, 255, 0));
    // Hill without a sprite. The check after it is the open sky above the hill, where the fill
    // must not have touched the background.
    EXPECT_EQ(px(20, 75), glm::ivec3(200, 170, 100));
    EXPECT_EQ(px(100, 25), glm::ivec3(40, 120, 200));
    // The service is declared after the world and is therefore destroyed first; it leaves the
    // world before that happens.
    world.RemoveService(render);
    TextureRegistry::Shared().Remove("test_fill_sand");
    TextureRegistry::Shared().Remove("test_fill_white");
    RenderSettings::Current().fog = true;
}

}  // namespace
}  // namespace kiln
