/*
 * Builds the polygon for the visible part of a filled image. The shape is worked out in
 * unit-square coordinates, which serve as uv, and then scaled into the rectangle, so texture and
 * outline stay matched.
 */
#include "ui/image_fill.h"

#include <algorithm>
#include <cmath>

namespace kiln {
namespace {

// Corners run around the box from lo, so the four vertices also work as a fan.
void Box(const glm::vec4& r, glm::vec2 lo, glm::vec2 hi, glm::vec2* p, glm::vec2* uv) {
    const glm::vec2 c[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
    for (int i = 0; i < 4; ++i) {
        uv[i] = c[i];
        p[i] = glm::vec2(r.x + c[i].x * r.z, r.y + c[i].y * r.w);
    }
}

}  // namespace

int FillPolygon(const glm::vec4& rect, FillMethod method, float amount, int origin, bool clockwise,
                glm::vec2 points[kMaxFillVertices], glm::vec2 uv[kMaxFillVertices]) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    // An unfilled image ignores amount, so even 0 shows it whole.
    if (method == FillMethod::None) amount = 1.0f;
    if (amount <= 0.0f || rect.z <= 0.0f || rect.w <= 0.0f) return 0;
    switch (method) {
        case FillMethod::None: Box(rect, {0, 0}, {1, 1}, points, uv); return 4;
        case FillMethod::Horizontal:
            // Origin 1 keeps the right part: amount 0.25 covers u from 0.75 to 1.
            if (origin == 1) Box(rect, {1.0f - amount, 0}, {1, 1}, points, uv);
            else Box(rect, {0, 0}, {amount, 1}, points, uv);
            return 4;
        case FillMethod::Vertical:
            if (origin == 1) Box(rect, {0, 1.0f - amount}, {1, 1}, points, uv);
            else Box(rect, {0, 0}, {1, amount}, points, uv);
            return 4;
        case FillMethod::Radial: break;
    }
    // Radial: a fan from the centre, sweeping from the top. Points on the
    // unit square's edge: the direction at angle a scaled out to the edge.
    auto edge = [&](float degrees) {
        const float a = glm::radians(degrees);
        glm::vec2 d(std::sin(a) * (clockwise ? 1.0f : -1.0f), std::cos(a));
        // Dividing by the larger component puts the point on the square's edge: 30 degrees gives
        // (0.5, 0.87), then (0.58, 1), so uv (0.79, 1).
        d /= std::max(std::abs(d.x), std::abs(d.y));
        return glm::vec2(0.5f) + d * 0.5f;
    };
    const float end = amount * 360.0f;
    float angles[kMaxFillVertices - 1];
    int n = 0;
    angles[n++] = 0.0f;
    for (float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
        // Corners passed by the sweep become vertices, or the outline would cut across them.
        // Amount 0.5 ends at 180 and gives angles 0, 45, 135, 180: five vertices with the centre.
        if (corner < end) angles[n++] = corner;
    }
    angles[n++] = end;
    int count = 0;
    uv[count++] = glm::vec2(0.5f);
    for (int i = 0; i < n; ++i) uv[count++] = edge(angles[i]);
    for (int i = 0; i < count; ++i) points[i] = glm::vec2(rect.x + uv[i].x * rect.z, rect.y + uv[i].y * rect.w);
    return count;
}

}  // namespace kiln
