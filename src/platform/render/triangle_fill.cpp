#include "render/triangle_fill.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kiln {
namespace {

// Texel coordinates step along a row in 48.16 fixed point; the clamps keep
// slivers with huge gradients from overflowing.
constexpr float kFixedOne = 65536.0f;
constexpr float kFixedLimit = 1e6f;

// Texels per pixel below which an axis is interpolated.
constexpr float kStretched = 0.5f;

int64_t ToFixed(float texels) {
    return static_cast<int64_t>(std::clamp(texels, -kFixedLimit, kFixedLimit) * kFixedOne);
}

struct Point {
    float x, y, u, v;  // u, v in texels
};

// x where the edge from a to b (a above b) crosses the row centre yc.
struct Edge {
    float x0, y0, slope;
    Edge(const Point& a, const Point& b) : x0(a.x), y0(a.y), slope((b.x - a.x) / (b.y - a.y)) {}
    float At(float yc) const { return x0 + (yc - y0) * slope; }
};

uint32_t Modulate(uint32_t c, uint32_t r, uint32_t g, uint32_t b) {
    const uint32_t cr = ((c >> 16) & 0xFFu) * r / 255u;
    const uint32_t cg = ((c >> 8) & 0xFFu) * g / 255u;
    const uint32_t cb = (c & 0xFFu) * b / 255u;
    return 0xFF000000u | cr << 16 | cg << 8 | cb;
}

struct Sampler {
    const uint32_t* texels;
    int width, height;
};

// Mixes two texels channel by channel, weight f (0 .. 256) towards b; two
// channels share one multiply.
uint32_t Mix(uint32_t a, uint32_t b, uint32_t f) {
    const uint32_t g = 256u - f;
    const uint32_t rb = (((a & 0xFF00FFu) * g + (b & 0xFF00FFu) * f) >> 8) & 0xFF00FFu;
    const uint32_t ag = ((((a >> 8) & 0xFF00FFu) * g + ((b >> 8) & 0xFF00FFu) * f)) & 0xFF00FF00u;
    return rb | ag;
}

// u, v: 16.16 fixed-point texel coordinates. Each axis is sampled nearest
// or linearly between its two neighbouring texels; kClamp clamps to the edges.
template <bool kLinearU, bool kLinearV, bool kClamp>
struct Sample {
    static uint32_t At(const Sampler& s, int64_t u, int64_t v) {
        int x0 = static_cast<int>(u >> 16), y0 = static_cast<int>(v >> 16);
        int x1 = x0 + 1, y1 = y0 + 1;
        if constexpr (kClamp) {
            x0 = std::clamp(x0, 0, s.width - 1);
            x1 = std::min(x1, s.width - 1);
            y0 = std::clamp(y0, 0, s.height - 1);
            y1 = std::min(y1, s.height - 1);
        }
        const uint32_t* r0 = s.texels + y0 * s.width;
        const uint32_t fu = static_cast<uint32_t>(u >> 8) & 0xFFu;
        const uint32_t top = kLinearU ? Mix(r0[x0], r0[x1], fu) : r0[x0];
        if constexpr (!kLinearV) {
            return top;
        } else {
            const uint32_t* r1 = s.texels + y1 * s.width;
            const uint32_t bottom = kLinearU ? Mix(r1[x0], r1[x1], fu) : r1[x0];
            return Mix(top, bottom, static_cast<uint32_t>(v >> 8) & 0xFFu);
        }
    }
};

class Filler {
public:
    Filler(const FillTarget& target, const FillTexture* texture, SDL_Color color)
        : target_(target), texture_(texture), r_(color.r), g_(color.g), b_(color.b) {
        plain_ = color.r == 255 && color.g == 255 && color.b == 255;
        solid_ = 0xFF000000u | static_cast<uint32_t>(color.r) << 16 | static_cast<uint32_t>(color.g) << 8 |
                 color.b;
        if (texture_ && (texture_->width <= 0 || texture_->height <= 0 || texture_->texels.empty()))
            texture_ = nullptr;
    }

    void Triangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
        const float tw = texture_ ? static_cast<float>(texture_->width) : 0.0f;
        const float th = texture_ ? static_cast<float>(texture_->height) : 0.0f;
        Point p[3] = {{a.position.x, a.position.y, a.tex_coord.x * tw, a.tex_coord.y * th},
                      {b.position.x, b.position.y, b.tex_coord.x * tw, b.tex_coord.y * th},
                      {c.position.x, c.position.y, c.tex_coord.x * tw, c.tex_coord.y * th}};
        for (const Point& q : p) {
            if (!std::isfinite(q.x) || !std::isfinite(q.y)) return;
        }
        const float area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
        if (std::fabs(area) < 1e-6f) return;
        // Attribute planes: u(x, y) = u0 + dudx (x - x0) + dudy (y - y0).
        dudx_ = ((p[1].u - p[0].u) * (p[2].y - p[0].y) - (p[2].u - p[0].u) * (p[1].y - p[0].y)) / area;
        dudy_ = ((p[2].u - p[0].u) * (p[1].x - p[0].x) - (p[1].u - p[0].u) * (p[2].x - p[0].x)) / area;
        dvdx_ = ((p[1].v - p[0].v) * (p[2].y - p[0].y) - (p[2].v - p[0].v) * (p[1].y - p[0].y)) / area;
        dvdy_ = ((p[2].v - p[0].v) * (p[1].x - p[0].x) - (p[1].v - p[0].v) * (p[2].x - p[0].x)) / area;
        origin_ = p[0];
        // Interpolate only along an axis the texture is stretched on: where a
        // pixel covers a texel or more, the nearest texel looks the same.
        const bool linear = texture_ && texture_->linear;
        linearU_ = linear && std::hypot(dudx_, dudy_) < kStretched;
        linearV_ = linear && std::hypot(dvdx_, dvdy_) < kStretched;

        if (p[1].y < p[0].y) std::swap(p[0], p[1]);
        if (p[2].y < p[1].y) std::swap(p[1], p[2]);
        if (p[1].y < p[0].y) std::swap(p[0], p[1]);
        const Point &top = p[0], &mid = p[1], &bot = p[2];
        if (bot.y <= top.y) return;
        const Edge longEdge(top, bot);
        // Rows whose centre (y + 0.5) lies in [top.y, mid.y), then [mid.y, bot.y).
        if (mid.y > top.y) Rows(longEdge, Edge(top, mid), RowAt(top.y), RowAt(mid.y));
        if (bot.y > mid.y) Rows(longEdge, Edge(mid, bot), RowAt(mid.y), RowAt(bot.y));
    }

private:
    static int RowAt(float y) { return static_cast<int>(std::ceil(std::clamp(y, -1e6f, 1e6f) - 0.5f)); }

    void Rows(const Edge& e1, const Edge& e2, int y0, int y1) {
        const SDL_Rect& clip = target_.clip;
        y0 = std::max(y0, clip.y);
        y1 = std::min(y1, clip.y + clip.h);
        for (int y = y0; y < y1; ++y) {
            const float yc = static_cast<float>(y) + 0.5f;
            float xa = e1.At(yc), xb = e2.At(yc);
            if (xb < xa) std::swap(xa, xb);
            const int x0 = std::max(RowAt(xa), clip.x);
            const int x1 = std::min(RowAt(xb), clip.x + clip.w);
            if (x1 > x0) Span(y, x0, x1, yc);
        }
    }

    void Span(int y, int x0, int x1, float yc) {
        uint32_t* out = target_.pixels + static_cast<ptrdiff_t>(y) * target_.pitch;
        if (!texture_) {
            std::fill(out + x0, out + x1, solid_);
            return;
        }
        const float xc = static_cast<float>(x0) + 0.5f;
        // Linear samples sit between texel centres.
        const int64_t u = ToFixed(origin_.u - (linearU_ ? 0.5f : 0.0f) + dudx_ * (xc - origin_.x) +
                                  dudy_ * (yc - origin_.y));
        const int64_t v = ToFixed(origin_.v - (linearV_ ? 0.5f : 0.0f) + dvdx_ * (xc - origin_.x) +
                                  dvdy_ * (yc - origin_.y));
        const int64_t du = ToFixed(std::clamp(dudx_, -4096.0f, 4096.0f));
        const int64_t dv = ToFixed(std::clamp(dvdx_, -4096.0f, 4096.0f));
        // Coordinates are affine along the row: when both ends fall inside
        // the texture (with a texel to spare for a linear neighbour), every
        // sample between does and the loop needs no clamping.
        const int64_t n = x1 - x0;
        const int64_t maxU = static_cast<int64_t>(texture_->width - (linearU_ ? 2 : 1)) << 16 | 0xFFFF;
        const int64_t maxV = static_cast<int64_t>(texture_->height - (linearV_ ? 2 : 1)) << 16 | 0xFFFF;
        const int64_t ue = u + du * (n - 1), ve = v + dv * (n - 1);
        const bool inside = std::min(u, ue) >= 0 && std::max(u, ue) <= maxU && std::min(v, ve) >= 0 &&
                            std::max(v, ve) <= maxV;
        const Sampler s{texture_->texels.data(), texture_->width, texture_->height};
        out += x0;
        const int mode = (linearU_ ? 4 : 0) | (linearV_ ? 2 : 0) | (inside ? 0 : 1);
        switch (mode) {
            case 0:
                Run<Sample<false, false, false>>(s, out, n, u, v, du, dv);
                break;
            case 1:
                Run<Sample<false, false, true>>(s, out, n, u, v, du, dv);
                break;
            case 2:
                Run<Sample<false, true, false>>(s, out, n, u, v, du, dv);
                break;
            case 3:
                Run<Sample<false, true, true>>(s, out, n, u, v, du, dv);
                break;
            case 4:
                Run<Sample<true, false, false>>(s, out, n, u, v, du, dv);
                break;
            case 5:
                Run<Sample<true, false, true>>(s, out, n, u, v, du, dv);
                break;
            case 6:
                Run<Sample<true, true, false>>(s, out, n, u, v, du, dv);
                break;
            default:
                Run<Sample<true, true, true>>(s, out, n, u, v, du, dv);
                break;
        }
    }

    template <class Sampling>
    void Run(const Sampler& s, uint32_t* out, int64_t n, int64_t u, int64_t v, int64_t du, int64_t dv) const {
        if (plain_) {
            for (int64_t i = 0; i < n; ++i, u += du, v += dv) out[i] = Sampling::At(s, u, v);
        } else {
            for (int64_t i = 0; i < n; ++i, u += du, v += dv)
                out[i] = Modulate(Sampling::At(s, u, v), r_, g_, b_);
        }
    }

    const FillTarget& target_;
    const FillTexture* texture_;
    uint32_t r_, g_, b_;
    bool plain_ = true;
    uint32_t solid_ = 0;
    float dudx_ = 0, dudy_ = 0, dvdx_ = 0, dvdy_ = 0;
    bool linearU_ = false, linearV_ = false;
    Point origin_{};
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
