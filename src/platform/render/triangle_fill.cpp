#include "render/triangle_fill.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kiln {

void FillTexture::Assign(const uint32_t* texels, int w, int h) {
    width = std::max(w, 0);
    height = std::max(h, 0);
    stride_ = width + 2 * kBorder;
    texels_.assign(
        width && height ? static_cast<size_t>(stride_) * static_cast<size_t>(height + 2 * kBorder) : 0, 0);
    opaque = true;
    for (int y = -kBorder; y < height + kBorder && !texels_.empty(); ++y) {
        const uint32_t* src = texels + static_cast<ptrdiff_t>(std::clamp(y, 0, height - 1)) * width;
        uint32_t* dst = texels_.data() + static_cast<ptrdiff_t>(y + kBorder) * stride_;
        for (int x = -kBorder; x < width + kBorder; ++x) dst[x + kBorder] = src[std::clamp(x, 0, width - 1)];
    }
    for (int i = 0; i < width * height && opaque; ++i) opaque = texels[i] >> 24 == 0xFFu;
}

namespace {

// Texels per pixel below which an axis is interpolated.
constexpr float kStretched = 0.5f;
// Texel coordinates step along a row in 16.16 fixed point.
constexpr float kFixedOne = 65536.0f;
// Rows whose texel coordinates stay within this of the texture sample
// without clamping (the border covers the rest, fixed-point drift included)
// as long as the texture is small enough for 32-bit fixed point.
constexpr float kSlack = 1.0f;
constexpr int kMaxUnclampedSize = 16384;

struct Point {
    float x, y, u, v;  // u, v in texels
};

// x where the edge from a to b (a above b) crosses the row centre yc.
struct Edge {
    float x0, y0, slope;
    Edge(const Point& a, const Point& b) : x0(a.x), y0(a.y), slope((b.x - a.x) / (b.y - a.y)) {}
    float At(float yc) const { return x0 + (yc - y0) * slope; }
};

int RowAt(float y) {
    return static_cast<int>(std::ceil(std::clamp(y, -1e6f, 1e6f) - 0.5f));
}

// Mixes two texels channel by channel, weight f (0 .. 255) towards b; two
// channels share one multiply.
inline uint32_t Mix(uint32_t a, uint32_t b, uint32_t f) {
    const uint32_t g = 256u - f;
    const uint32_t rb = (((a & 0xFF00FFu) * g + (b & 0xFF00FFu) * f) >> 8) & 0xFF00FFu;
    const uint32_t ag = (((a >> 8) & 0xFF00FFu) * g + ((b >> 8) & 0xFF00FFu) * f) & 0xFF00FF00u;
    return rb | ag;
}

// Premultiplied src over dst; the result is opaque, as the surface is.
inline uint32_t Over(uint32_t src, uint32_t dst) {
    uint32_t k = 255u - (src >> 24);
    k += k >> 7;  // 0 .. 256, so that a clear source keeps dst exactly
    const uint32_t rb = (((dst & 0xFF00FFu) * k) >> 8) & 0xFF00FFu;
    const uint32_t g = (((dst & 0xFF00u) * k) >> 8) & 0xFF00u;
    return (src + (rb | g)) | 0xFF000000u;
}

// The tint: r, g, b (premultiplied by a when blending) and a, 0 .. 255.
struct Tint {
    uint32_t r, g, b, a;
    uint32_t Opaque(uint32_t c) const {
        return 0xFF000000u | (((c >> 16) & 0xFFu) * r / 255u) << 16 | (((c >> 8) & 0xFFu) * g / 255u) << 8 |
               (c & 0xFFu) * b / 255u;
    }
    uint32_t All(uint32_t c) const {
        return ((c >> 24) * a / 255u) << 24 | (((c >> 16) & 0xFFu) * r / 255u) << 16 |
               (((c >> 8) & 0xFFu) * g / 255u) << 8 | (c & 0xFFu) * b / 255u;
    }
};

enum class Write { kCopy, kTint, kBlend, kBlendTint };

struct Texture {
    const uint32_t* origin;
    int stride, maxX, maxY;
};

// u, v: 16.16 fixed-point texel coordinates. Each axis is sampled nearest or
// linearly between its two neighbouring texels; kClamp clamps to the edges.
template <bool kLinearU, bool kLinearV, bool kClamp>
inline uint32_t Sample(const Texture& t, int64_t u, int64_t v) {
    int x0 = static_cast<int>(u >> 16), y0 = static_cast<int>(v >> 16);
    if constexpr (kClamp) {
        x0 = std::clamp(x0, 0, t.maxX);
        y0 = std::clamp(y0, 0, t.maxY);
    }
    const uint32_t* r0 = t.origin + static_cast<ptrdiff_t>(y0) * t.stride + x0;
    // Clamped, the neighbour is at most the border's copy of the edge.
    const uint32_t fu = static_cast<uint32_t>(u >> 8) & 0xFFu;
    const uint32_t top = kLinearU ? Mix(r0[0], r0[1], fu) : r0[0];
    if constexpr (!kLinearV) {
        return top;
    } else {
        const uint32_t* r1 = r0 + t.stride;
        const uint32_t bottom = kLinearU ? Mix(r1[0], r1[1], fu) : r1[0];
        return Mix(top, bottom, static_cast<uint32_t>(v >> 8) & 0xFFu);
    }
}

template <Write kWrite>
inline void Put(uint32_t& out, uint32_t c, const Tint& tint) {
    if constexpr (kWrite == Write::kCopy) {
        out = c;
    } else if constexpr (kWrite == Write::kTint) {
        out = tint.Opaque(c);
    } else {
        if (c < 0x01000000u) return;  // clear texel: nothing to draw, tinted or not
        if constexpr (kWrite == Write::kBlendTint) c = tint.All(c);
        const uint32_t a = c >> 24;
        if (a == 255u)
            out = c;
        else if (a != 0u)
            out = Over(c, out);
    }
}

// One triangle's set-up: rows, texture plane, how to sample and write.
struct Plane {
    float u0, dudx, dudy, v0, dvdx, dvdy;  // u(x, y) = u0 + dudx x + dudy y at pixel (x, y)'s centre
};

class Filler {
public:
    Filler(const FillTarget& target, const FillTexture* texture, SDL_Color color) : target_(target) {
        if (texture && (texture->width <= 0 || texture->height <= 0 || texture->empty())) texture = nullptr;
        texture_ = texture;
        const uint32_t a = color.a;
        const bool blend = a < 255 || (texture && !texture->opaque);
        const bool plain = color.r == 255 && color.g == 255 && color.b == 255 && a == 255;
        // Blending works on premultiplied colours: the tint's alpha scales all four channels.
        tint_ = blend ? Tint{color.r * a / 255u, color.g * a / 255u, color.b * a / 255u, a}
                      : Tint{color.r, color.g, color.b, 255u};
        write_ = blend ? (plain ? Write::kBlend : Write::kBlendTint) : (plain ? Write::kCopy : Write::kTint);
        solid_ = (blend ? a : 255u) << 24 | tint_.r << 16 | tint_.g << 8 | tint_.b;
        if (texture)
            tex_ = Texture{texture->origin(), texture->stride(), texture->width - 1, texture->height - 1};
    }

    void Triangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
        const float tw = texture_ ? static_cast<float>(texture_->width) : 0.0f;
        const float th = texture_ ? static_cast<float>(texture_->height) : 0.0f;
        Point p[3] = {{a.position.x, a.position.y, a.tex_coord.x * tw, a.tex_coord.y * th},
                      {b.position.x, b.position.y, b.tex_coord.x * tw, b.tex_coord.y * th},
                      {c.position.x, c.position.y, c.tex_coord.x * tw, c.tex_coord.y * th}};
        for (const Point& q : p) {
            if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.u) || !std::isfinite(q.v))
                return;
        }
        if (p[1].y < p[0].y) std::swap(p[0], p[1]);
        if (p[2].y < p[1].y) std::swap(p[1], p[2]);
        if (p[1].y < p[0].y) std::swap(p[0], p[1]);
        // Signed for the sorted order, which the planes below use.
        const float area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
        if (std::fabs(area) < 1e-6f) return;
        if (!texture_)
            return Rasterise(p, [this](uint32_t* out, int x0, int x1, int, float) {
                if (write_ == Write::kCopy || write_ == Write::kTint) {
                    std::fill(out + x0, out + x1, solid_);
                } else {
                    for (int x = x0; x < x1; ++x) out[x] = Over(solid_, out[x]);
                }
            });

        // Attribute planes from the vertices.
        const float dudx =
            ((p[1].u - p[0].u) * (p[2].y - p[0].y) - (p[2].u - p[0].u) * (p[1].y - p[0].y)) / area;
        const float dudy =
            ((p[2].u - p[0].u) * (p[1].x - p[0].x) - (p[1].u - p[0].u) * (p[2].x - p[0].x)) / area;
        const float dvdx =
            ((p[1].v - p[0].v) * (p[2].y - p[0].y) - (p[2].v - p[0].v) * (p[1].y - p[0].y)) / area;
        const float dvdy =
            ((p[2].v - p[0].v) * (p[1].x - p[0].x) - (p[1].v - p[0].v) * (p[2].x - p[0].x)) / area;
        // Interpolate only along an axis the texture is stretched on: where a
        // pixel covers a texel or more, the nearest texel looks the same.
        const bool linearU = texture_->linear && std::hypot(dudx, dudy) < kStretched;
        const bool linearV = texture_->linear && std::hypot(dvdx, dvdy) < kStretched;
        // Linear samples sit between texel centres.
        const float su = linearU ? 0.5f : 0.0f, sv = linearV ? 0.5f : 0.0f;
        Plane plane{};
        plane.dudx = dudx;
        plane.dudy = dudy;
        plane.dvdx = dvdx;
        plane.dvdy = dvdy;
        plane.u0 = p[0].u - su + dudx * (0.5f - p[0].x) + dudy * (0.5f - p[0].y);
        plane.v0 = p[0].v - sv + dvdx * (0.5f - p[0].x) + dvdy * (0.5f - p[0].y);
        Dispatch(p, plane, linearU, linearV);
    }

private:
    template <class SpanFn>
    void Rasterise(const Point (&p)[3], SpanFn&& span) {
        const Point &top = p[0], &mid = p[1], &bot = p[2];
        if (bot.y <= top.y) return;
        const Edge longEdge(top, bot);
        // Rows whose centre (y + 0.5) lies in [top.y, mid.y), then [mid.y, bot.y).
        if (mid.y > top.y) Rows(longEdge, Edge(top, mid), RowAt(top.y), RowAt(mid.y), span);
        if (bot.y > mid.y) Rows(longEdge, Edge(mid, bot), RowAt(mid.y), RowAt(bot.y), span);
    }

    template <class SpanFn>
    void Rows(const Edge& e1, const Edge& e2, int y0, int y1, SpanFn& span) {
        const SDL_Rect& clip = target_.clip;
        y0 = std::max(y0, clip.y);
        y1 = std::min(y1, clip.y + clip.h);
        for (int y = y0; y < y1; ++y) {
            const float yc = static_cast<float>(y) + 0.5f;
            float xa = e1.At(yc), xb = e2.At(yc);
            if (xb < xa) std::swap(xa, xb);
            const int x0 = std::max(RowAt(xa), clip.x);
            const int x1 = std::min(RowAt(xb), clip.x + clip.w);
            if (x1 > x0) span(target_.pixels + static_cast<ptrdiff_t>(y) * target_.pitch, x0, x1, y, yc);
        }
    }

    void Dispatch(const Point (&p)[3], const Plane& plane, bool linearU, bool linearV) {
        switch (write_) {
            case Write::kCopy:
                return ByFilter<Write::kCopy>(p, plane, linearU, linearV);
            case Write::kTint:
                return ByFilter<Write::kTint>(p, plane, linearU, linearV);
            case Write::kBlend:
                return ByFilter<Write::kBlend>(p, plane, linearU, linearV);
            case Write::kBlendTint:
                return ByFilter<Write::kBlendTint>(p, plane, linearU, linearV);
        }
    }

    template <Write kWrite>
    void ByFilter(const Point (&p)[3], const Plane& plane, bool linearU, bool linearV) {
        if (linearU && linearV) return Textured<true, true, kWrite>(p, plane);
        if (linearU) return Textured<true, false, kWrite>(p, plane);
        if (linearV) return Textured<false, true, kWrite>(p, plane);
        Textured<false, false, kWrite>(p, plane);
    }

    template <bool kLinearU, bool kLinearV, Write kWrite>
    void Textured(const Point (&p)[3], const Plane& pl) {
        const Texture tex = tex_;
        const Tint tint = tint_;
        // Coordinates are affine along a row: when both ends lie within the
        // texture and its border, so does every sample between, and the loop
        // needs no clamping (and fits 32-bit fixed point). Other rows, such
        // as slivers with huge gradients, clamp every sample.
        const float maxU = static_cast<float>(tex.maxX + 1), maxV = static_cast<float>(tex.maxY + 1);
        const bool small = tex.maxX < kMaxUnclampedSize && tex.maxY < kMaxUnclampedSize;
        auto fixed = [](float t) { return static_cast<int64_t>(std::clamp(t, -1e6f, 1e6f) * kFixedOne); };
        const int64_t du = fixed(std::clamp(pl.dudx, -4096.0f, 4096.0f));
        const int64_t dv = fixed(std::clamp(pl.dvdx, -4096.0f, 4096.0f));
        Rasterise(p, [&](uint32_t* out, int x0, int x1, int y, float) {
            const float fx = static_cast<float>(x0), fy = static_cast<float>(y),
                        last = static_cast<float>(x1 - x0 - 1);
            const float u = pl.u0 + pl.dudx * fx + pl.dudy * fy, v = pl.v0 + pl.dvdx * fx + pl.dvdy * fy;
            const float ue = u + pl.dudx * last, ve = v + pl.dvdx * last;
            const bool inside = small && std::min(u, ue) >= -kSlack &&
                                std::max(u, ue) <= maxU - 1.0f + kSlack && std::min(v, ve) >= -kSlack &&
                                std::max(v, ve) <= maxV - 1.0f + kSlack;
            if (inside) {
                int32_t fu = static_cast<int32_t>(u * kFixedOne), fv = static_cast<int32_t>(v * kFixedOne);
                const int32_t du32 = static_cast<int32_t>(du), dv32 = static_cast<int32_t>(dv);
                for (int x = x0; x < x1; ++x, fu += du32, fv += dv32)
                    Put<kWrite>(out[x], Sample<kLinearU, kLinearV, false>(tex, fu, fv), tint);
            } else {
                int64_t fu = fixed(u), fv = fixed(v);
                for (int x = x0; x < x1; ++x, fu += du, fv += dv)
                    Put<kWrite>(out[x], Sample<kLinearU, kLinearV, true>(tex, fu, fv), tint);
            }
        });
    }

    const FillTarget& target_;
    const FillTexture* texture_ = nullptr;
    Texture tex_{};
    Tint tint_{};
    Write write_ = Write::kCopy;
    uint32_t solid_ = 0;
};

}  // namespace

void FillTriangles(const FillTarget& target, const FillTexture* texture, SDL_Color color,
                   const SDL_Vertex* vertices, int vertexCount, const int* indices, int indexCount) {
    if (!target.pixels || target.clip.w <= 0 || target.clip.h <= 0) return;
    Filler filler(target, texture, color);
    for (int i = 0; i + 2 < indexCount; i += 3) {
        const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
        filler.Triangle(vertices[a], vertices[b], vertices[c]);
    }
}

}  // namespace kiln
