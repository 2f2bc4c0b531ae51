#include "render/triangle_fill.h"

#include <algorithm>
#include <cmath>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    visibleMin = {0, 0};
    visibleMax = {width, height};
    clearBlocks_.clear();
    if (opaque) return;
    clearBlocks_.assign(texels_.size(), 0);
    MarkClearBlocks(0, 0, stride_, height + 2 * kBorder);
    visibleMin = visibleMax;
    visibleMax = {0, 0};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (texels[static_cast<ptrdiff_t>(y) * width + x] >> 24 == 0u) continue;
            visibleMin = glm::min(visibleMin, glm::ivec2(x, y));
            visibleMax = glm::max(visibleMax, glm::ivec2(x + 1, y + 1));
        }
    }
    if (visibleMax.x <= visibleMin.x) visibleMin = visibleMax = {0, 0};
}

void FillTexture::MarkClearBlocks(int x0, int y0, int x1, int y1) {
    // The last bordered row and column have no neighbours: never a clear block.
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, stride_ - 1);
    y1 = std::min(y1, height + 2 * kBorder - 1);
    for (int y = y0; y < y1; ++y) {
        const uint32_t* r0 = texels_.data() + static_cast<ptrdiff_t>(y) * stride_;
        const uint32_t* r1 = r0 + stride_;
        uint8_t* out = clearBlocks_.data() + static_cast<ptrdiff_t>(y) * stride_;
        for (int x = x0; x < x1; ++x) out[x] = ((r0[x] | r0[x + 1] | r1[x] | r1[x + 1]) >> 24) == 0u ? 1 : 0;
    }
}

void FillTexture::Update(const uint32_t* texels, int x, int y, int w, int h) {
    if (texels_.empty() || w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > width || y + h > height) return;
    // The part and, where it touches an edge, the border beyond it (edges
    // repeat outwards).
    const int bx0 = x == 0 ? -kBorder : x, bx1 = x + w == width ? width + kBorder : x + w;
    const int by0 = y == 0 ? -kBorder : y, by1 = y + h == height ? height + kBorder : y + h;
    bool partOpaque = true;
    for (int ty = by0; ty < by1; ++ty) {
        const uint32_t* src = texels + static_cast<ptrdiff_t>(std::clamp(ty, y, y + h - 1) - y) * w;
        uint32_t* dst = texels_.data() + static_cast<ptrdiff_t>(ty + kBorder) * stride_ + kBorder;
        for (int tx = bx0; tx < bx1; ++tx) {
            const uint32_t t = src[std::clamp(tx, x, x + w - 1) - x];
            dst[tx] = t;
            partOpaque = partOpaque && t >> 24 == 0xFFu;
        }
    }
    if (opaque && partOpaque) return;
    if (!opaque) {
        // It turns opaque only if no clear texel is left anywhere.
        bool all = partOpaque;
        for (size_t i = 0; i < texels_.size() && all; ++i) all = texels_[i] >> 24 == 0xFFu;
        if (all) {
            opaque = true;
            clearBlocks_.clear();
            visibleMin = {0, 0};
            visibleMax = {width, height};
            return;
        }
    }
    if (opaque) {
        // Everything outside the part is still visible.
        opaque = false;
        clearBlocks_.assign(texels_.size(), 0);
        MarkClearBlocks(0, 0, stride_, height + 2 * kBorder);
        visibleMin = {0, 0};
        visibleMax = {width, height};
        return;
    }
    MarkClearBlocks(bx0 + kBorder - 1, by0 + kBorder - 1, bx1 + kBorder, by1 + kBorder);
    glm::ivec2 lo{width, height}, hi{0, 0};
    for (int ty = 0; ty < h; ++ty) {
        for (int tx = 0; tx < w; ++tx) {
            if (texels[static_cast<ptrdiff_t>(ty) * w + tx] >> 24 == 0u) continue;
            lo = glm::min(lo, glm::ivec2(x + tx, y + ty));
            hi = glm::max(hi, glm::ivec2(x + tx + 1, y + ty + 1));
        }
    }
    if (hi.x <= lo.x) return;
    if (visibleMax.x <= visibleMin.x) {
        visibleMin = lo;
        visibleMax = hi;
    } else {
        visibleMin = glm::min(visibleMin, lo);
        visibleMax = glm::max(visibleMax, hi);
    }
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

// ceil(y - 0.5) without a library call (the clamp keeps it in int range).
int RowAt(float y) {
    const float t = std::clamp(y, -1e6f, 1e6f) - 0.5f;
    const int i = static_cast<int>(t);
    return i + (static_cast<float>(i) < t ? 1 : 0);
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
    const uint8_t* clearBlocks;  // FillTexture::clearBlocks()
};

// The pixels k in [first, end) of a row of n whose texel coordinate s + ds k
// (u or v, in texels, before the 16.16 steps) may sample a texel in
// [lo, hi). A texel of margin on each side, and a pixel more, cover the
// linear neighbour and the drift of the fixed-point steps.
void Reaching(float s, float ds, int lo, int hi, int n, int& first, int& end) {
    const float a = static_cast<float>(lo) - 2.0f, b = static_cast<float>(hi) + 1.0f;
    if (std::fabs(ds) < 1e-9f) {
        if (s < a || s > b) first = end = 0;
        return;
    }
    float k0 = (a - s) / ds, k1 = (b - s) / ds;
    if (k1 < k0) std::swap(k0, k1);
    const float limit = static_cast<float>(n) + 2.0f;
    first = std::max(first, static_cast<int>(std::floor(std::clamp(k0, -2.0f, limit))) - 1);
    end = std::min(end, static_cast<int>(std::ceil(std::clamp(k1, -2.0f, limit))) + 2);
}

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

// One row of n pixels from out, texel coordinates (16.16) from u, v in
// steps of du, dv.
template <bool kLinearU, bool kLinearV, Write kWrite, bool kClamp, class Fixed>
inline void ScalarSpan(uint32_t* out, int n, Fixed u, Fixed v, Fixed du, Fixed dv, const Texture& tex,
                       const Tint& tint) {
    for (int i = 0; i < n; ++i, u += du, v += dv)
        Put<kWrite>(out[i], Sample<kLinearU, kLinearV, kClamp>(tex, u, v), tint);
}

#if defined(__SSE2__)
// The same four pixels at a time, with results identical to the scalar
// loop's bit for bit. Texel coordinates must stay inside the texture and
// its border (no clamping), and the texture within 16-bit sizes.

// Texel offsets y * stride + x of four 16.16 coordinates; pitch holds
// (1, stride) in each lane's two 16-bit halves.
inline __m128i Offsets(__m128i u, __m128i v, __m128i pitch) {
    const __m128i x = _mm_and_si128(_mm_srai_epi32(u, 16), _mm_set1_epi32(0xFFFF));
    return _mm_madd_epi16(_mm_or_si128(x, _mm_slli_epi32(_mm_srai_epi32(v, 16), 16)), pitch);
}

inline __m128i Gather(const uint32_t* base, __m128i offsets) {
    alignas(16) int32_t o[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(o), offsets);
    return _mm_setr_epi32(static_cast<int32_t>(base[o[0]]), static_cast<int32_t>(base[o[1]]),
                          static_cast<int32_t>(base[o[2]]), static_cast<int32_t>(base[o[3]]));
}

// A per-pixel value (0 .. 256, one per 32-bit lane) repeated over the four
// 16-bit channels of pixels 0, 1 (lo) and 2, 3 (hi).
struct Lanes {
    __m128i lo, hi;
    explicit Lanes(__m128i w) {
        const __m128i both = _mm_or_si128(w, _mm_slli_epi32(w, 16));
        lo = _mm_unpacklo_epi32(both, both);
        hi = _mm_unpackhi_epi32(both, both);
    }
};

// Channel by channel (a (256 - f) + b f) >> 8, as Mix.
inline __m128i Mix4(__m128i a, __m128i b, const Lanes& f) {
    const __m128i zero = _mm_setzero_si128(), k256 = _mm_set1_epi16(256);
    const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), _mm_sub_epi16(k256, f.lo)),
                                     _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), f.lo));
    const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), _mm_sub_epi16(k256, f.hi)),
                                     _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), f.hi));
    return _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8));
}

// Channel by channel c t / 255 rounded down, as Tint (exact for c t <= 255 * 255).
inline __m128i Div255(__m128i x) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}
inline __m128i Tint4(__m128i c, __m128i tint16) {
    const __m128i zero = _mm_setzero_si128();
    return _mm_packus_epi16(Div255(_mm_mullo_epi16(_mm_unpacklo_epi8(c, zero), tint16)),
                            Div255(_mm_mullo_epi16(_mm_unpackhi_epi8(c, zero), tint16)));
}

// Premultiplied src over dst, as Over; pixels whose source alpha is zero
// keep dst untouched, as Put does.
inline __m128i Over4(__m128i src, __m128i dst) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i a = _mm_srli_epi32(src, 24);
    __m128i k = _mm_sub_epi32(_mm_set1_epi32(255), a);
    k = _mm_add_epi32(k, _mm_srli_epi32(k, 7));
    const Lanes kl(k);
    const __m128i lo = _mm_add_epi16(_mm_unpacklo_epi8(src, zero),
                                     _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(dst, zero), kl.lo), 8));
    const __m128i hi = _mm_add_epi16(_mm_unpackhi_epi8(src, zero),
                                     _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(dst, zero), kl.hi), 8));
    const __m128i over = _mm_or_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32(static_cast<int32_t>(0xFF000000u)));
    const __m128i clear = _mm_cmpeq_epi32(a, zero);
    return _mm_or_si128(_mm_and_si128(clear, dst), _mm_andnot_si128(clear, over));
}

// What every row of a triangle shares: steps of one and of four pixels,
// the texture's pitch and the tint in 16-bit channels.
struct VectorSteps {
    __m128i uLanes, vLanes, du4, dv4, pitch, tint16;
    VectorSteps(int32_t du, int32_t dv, const Texture& tex, const Tint& tint, bool opaqueTint) {
        uLanes = _mm_setr_epi32(0, du, 2 * du, 3 * du);
        vLanes = _mm_setr_epi32(0, dv, 2 * dv, 3 * dv);
        du4 = _mm_set1_epi32(4 * du);
        dv4 = _mm_set1_epi32(4 * dv);
        pitch = _mm_set1_epi32(1 | tex.stride << 16);
        const auto c = [](uint32_t x) { return static_cast<int16_t>(x); };
        const int16_t a = opaqueTint ? int16_t{255} : c(tint.a);
        tint16 = _mm_setr_epi16(c(tint.b), c(tint.g), c(tint.r), a, c(tint.b), c(tint.g), c(tint.r), a);
    }
};

template <bool kLinearU, bool kLinearV, Write kWrite>
inline void VectorSpan(uint32_t* out, int n, int32_t u, int32_t v, int32_t du, int32_t dv, const Texture& tex,
                       const Tint& tint, const VectorSteps& steps) {
    int i = 0;
    if (n >= 4) {
        const __m128i pitch = steps.pitch, du4 = steps.du4, dv4 = steps.dv4, tint16 = steps.tint16;
        __m128i u4 = _mm_add_epi32(_mm_set1_epi32(u), steps.uLanes);
        __m128i v4 = _mm_add_epi32(_mm_set1_epi32(v), steps.vLanes);
        const __m128i byte = _mm_set1_epi32(0xFF);
        for (; i + 4 <= n; i += 4) {
            const __m128i at = Offsets(u4, v4, pitch);
            if constexpr ((kWrite == Write::kBlend || kWrite == Write::kBlendTint) && (kLinearU || kLinearV)) {
                // Four linear samples of clear blocks blend to nothing: skip
                // their four gathers and mixes.
                if (const uint8_t* clear = tex.clearBlocks) {
                    alignas(16) int32_t o[4];
                    _mm_store_si128(reinterpret_cast<__m128i*>(o), at);
                    if (clear[o[0]] & clear[o[1]] & clear[o[2]] & clear[o[3]]) {
                        u4 = _mm_add_epi32(u4, du4);
                        v4 = _mm_add_epi32(v4, dv4);
                        continue;
                    }
                }
            }
            __m128i c = Gather(tex.origin, at);
            if constexpr (kLinearU) {
                const Lanes fu(_mm_and_si128(_mm_srli_epi32(u4, 8), byte));
                c = Mix4(c, Gather(tex.origin + 1, at), fu);
                if constexpr (kLinearV) {
                    const uint32_t* below = tex.origin + tex.stride;
                    c = Mix4(c, Mix4(Gather(below, at), Gather(below + 1, at), fu),
                             Lanes(_mm_and_si128(_mm_srli_epi32(v4, 8), byte)));
                }
            } else if constexpr (kLinearV) {
                c = Mix4(c, Gather(tex.origin + tex.stride, at), Lanes(_mm_and_si128(_mm_srli_epi32(v4, 8), byte)));
            }
            u4 = _mm_add_epi32(u4, du4);
            v4 = _mm_add_epi32(v4, dv4);
            __m128i* dst = reinterpret_cast<__m128i*>(out + i);
            if constexpr (kWrite == Write::kCopy) {
                _mm_storeu_si128(dst, c);
            } else if constexpr (kWrite == Write::kTint) {
                _mm_storeu_si128(dst, Tint4(c, tint16));
            } else {
                if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(c, 24), _mm_setzero_si128())) == 0xFFFF)
                    continue;  // four clear texels
                if constexpr (kWrite == Write::kBlendTint) c = Tint4(c, tint16);
                _mm_storeu_si128(dst, Over4(c, _mm_loadu_si128(dst)));
            }
        }
        u += i * du;
        v += i * dv;
    }
    ScalarSpan<kLinearU, kLinearV, kWrite, false>(out + i, n - i, u, v, du, dv, tex, tint);
}
#endif

// One triangle's set-up: rows, texture plane, how to sample and write.
struct Plane {
    float u0, dudx, dudy, v0, dvdx, dvdy;  // u(x, y) = u0 + dudx x + dudy y at pixel (x, y)'s centre
};

class Filler {
public:
    Filler(const FillTarget& target, const FillTexture* texture, SDL_Color color, bool vector)
        : target_(target), vector_(vector) {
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
            tex_ = Texture{texture->origin(), texture->stride(), texture->width - 1, texture->height - 1,
                           texture->clearBlocks()};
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
        // Copies: the pixel stores could otherwise alias the target's fields.
        const int left = target_.clip.x, right = target_.clip.x + target_.clip.w;
        uint32_t* const pixels = target_.pixels;
        const ptrdiff_t pitch = target_.pitch;
        y0 = std::max(y0, target_.clip.y);
        y1 = std::min(y1, target_.clip.y + target_.clip.h);
        for (int y = y0; y < y1; ++y) {
            const float yc = static_cast<float>(y) + 0.5f;
            float xa = e1.At(yc), xb = e2.At(yc);
            if (xb < xa) std::swap(xa, xb);
            const int x0 = std::max(RowAt(xa), left);
            const int x1 = std::min(RowAt(xb), right);
            if (x1 > x0) span(pixels + static_cast<ptrdiff_t>(y) * pitch, x0, x1, y, yc);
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
        auto within = [&](float u, float v) {
            return u >= -kSlack && u <= maxU - 1.0f + kSlack && v >= -kSlack && v <= maxV - 1.0f + kSlack;
        };
        // Pixel centres inside the triangle sample between its corners: when
        // the corners lie within the texture, no row needs checking.
        bool allInside = small;
        for (const Point& q : p) {
            const float x = q.x - 0.5f, y = q.y - 0.5f;
            allInside = allInside && within(pl.u0 + pl.dudx * x + pl.dudy * y, pl.v0 + pl.dvdx * x + pl.dvdy * y);
        }
        [[maybe_unused]] const bool vector = vector_;  // only the four-pixel loops ask
        // Clear texels blend to nothing: rows keep only the pixels that may
        // reach the visible part (within 16.16 steps the float sums follow).
        const FillTexture& ft = *texture_;
        const bool skipClear = vector_ && (kWrite == Write::kBlend || kWrite == Write::kBlendTint) &&
                               (ft.visibleMin != glm::ivec2(0) || ft.visibleMax != glm::ivec2(ft.width, ft.height)) &&
                               std::fabs(pl.dudx) <= 4096.0f && std::fabs(pl.dvdx) <= 4096.0f;
#if defined(__SSE2__)
        const VectorSteps steps(static_cast<int32_t>(du), static_cast<int32_t>(dv), tex, tint,
                                kWrite == Write::kTint);
#endif
        Rasterise(p, [&](uint32_t* out, int x0, int x1, int y, float) {
            const float fx = static_cast<float>(x0), fy = static_cast<float>(y),
                        last = static_cast<float>(x1 - x0 - 1);
            const float u = pl.u0 + pl.dudx * fx + pl.dudy * fy, v = pl.v0 + pl.dvdx * fx + pl.dvdy * fy;
            if (allInside || (small && within(u, v) && within(u + pl.dudx * last, v + pl.dvdx * last))) {
                int32_t fu = static_cast<int32_t>(u * kFixedOne), fv = static_cast<int32_t>(v * kFixedOne);
                const int32_t du32 = static_cast<int32_t>(du), dv32 = static_cast<int32_t>(dv);
                if (skipClear) {
                    const int n = x1 - x0;
                    int first = 0, end = n;
                    Reaching(u, pl.dudx, ft.visibleMin.x, ft.visibleMax.x, n, first, end);
                    Reaching(v, pl.dvdx, ft.visibleMin.y, ft.visibleMax.y, n, first, end);
                    if (end <= first) return;
                    // The same steps from the row's start: every pixel samples as before.
                    fu += first * du32;
                    fv += first * dv32;
                    x1 = x0 + end;
                    x0 += first;
                }
#if defined(__SSE2__)
                if (vector)
                    return VectorSpan<kLinearU, kLinearV, kWrite>(out + x0, x1 - x0, fu, fv, du32, dv32, tex, tint,
                                                                     steps);
#endif
                ScalarSpan<kLinearU, kLinearV, kWrite, false>(out + x0, x1 - x0, fu, fv, du32, dv32, tex, tint);
            } else {
                ScalarSpan<kLinearU, kLinearV, kWrite, true>(out + x0, x1 - x0, fixed(u), fixed(v), du, dv, tex, tint);
            }
        });
    }

    const FillTarget& target_;
    bool vector_ = true;
    const FillTexture* texture_ = nullptr;
    Texture tex_{};
    Tint tint_{};
    Write write_ = Write::kCopy;
    uint32_t solid_ = 0;
};

}  // namespace

namespace {

void Fill(const FillTarget& target, const FillTexture* texture, SDL_Color color, const SDL_Vertex* vertices,
          int vertexCount, const int* indices, int indexCount, bool vector) {
    if (!target.pixels || target.clip.w <= 0 || target.clip.h <= 0) return;
    Filler filler(target, texture, color, vector);
    for (int i = 0; i + 2 < indexCount; i += 3) {
        const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
        filler.Triangle(vertices[a], vertices[b], vertices[c]);
    }
}

}  // namespace

void FillTriangles(const FillTarget& target, const FillTexture* texture, SDL_Color color,
                   const SDL_Vertex* vertices, int vertexCount, const int* indices, int indexCount) {
    Fill(target, texture, color, vertices, vertexCount, indices, indexCount, true);
}

void FillTrianglesScalar(const FillTarget& target, const FillTexture* texture, SDL_Color color,
                         const SDL_Vertex* vertices, int vertexCount, const int* indices, int indexCount) {
    Fill(target, texture, color, vertices, vertexCount, indices, indexCount, false);
}

}  // namespace kiln
