/*
 * Turns each collider's dimensions or points into a Box2D shape in body space and hangs it on the
 * given body as a fixture. Collider::Attach fills in the fixture definition and the placement, and
 * the overrides here add only the shape. Every point goes through the placement after the offset
 * is added, so the offset scales and turns with the entity. A shape too small or with an unusable
 * point count yields null, which Attach logs.
 */
#include "physics/collider_shapes.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "physics/physics_settings.h"

namespace kiln {
namespace {

b2Vec2 B2(glm::vec2 v) { return b2Vec2(v.x, v.y); }

// Twice the signed area of a polygon.
float TwiceArea(const b2Vec2* p, int n) {
    float a = 0.0f;
    // The sign follows the winding: a unit square listed counter-clockwise sums four crosses of
    // 0.5 to 2, clockwise to -2.
    for (int i = 0; i < n; ++i) a += b2Cross(p[i], p[(i + 1) % n]);
    return a;
}

b2Fixture* MakePolygon(b2Body& body, b2FixtureDef& def, const b2Vec2* pts, int n) {
    // Mirrored scales reverse the winding, hence the absolute area; Set orders the hull itself.
    if (n < 3 || n > b2_maxPolygonVertices || std::abs(TwiceArea(pts, n)) < 1e-6f) return nullptr;
    b2PolygonShape shape;
    shape.Set(pts, n);
    def.shape = &shape;
    // Box2D clones the shape, so a local one may go out of scope after this call.
    return body.CreateFixture(&def);
}

}  // namespace

b2Fixture* CircleCollider::CreateFixture(b2Body& body, b2FixtureDef& def, const ColliderPlacement& where) {
    const float r = radius * std::max(std::abs(where.scale.x), std::abs(where.scale.y));
    // Written as a negation so that a NaN radius is refused too.
    if (!(r > 0.0f)) return nullptr;
    b2CircleShape shape;
    shape.m_p = B2(where.Apply(settings.offset));
    shape.m_radius = r;
    def.shape = &shape;
    return body.CreateFixture(&def);
}

b2Fixture* BoxCollider::CreateFixture(b2Body& body, b2FixtureDef& def, const ColliderPlacement& where) {
    const glm::vec2 h = size * 0.5f;
    const glm::vec2 o = settings.offset;
    const b2Vec2 pts[4] = {B2(where.Apply(o + glm::vec2(-h.x, -h.y))), B2(where.Apply(o + glm::vec2(h.x, -h.y))),
                           B2(where.Apply(o + glm::vec2(h.x, h.y))), B2(where.Apply(o + glm::vec2(-h.x, h.y)))};
    return MakePolygon(body, def, pts, 4);
}

b2Fixture* PolygonCollider::CreateFixture(b2Body& body, b2FixtureDef& def, const ColliderPlacement& where) {
    b2Vec2 pts[b2_maxPolygonVertices];
    const int n = static_cast<int>(points.size());
    // Must come before the loop, which writes into a fixed-size array.
    if (n > b2_maxPolygonVertices) return nullptr;
    for (int i = 0; i < n; ++i) pts[i] = B2(where.Apply(settings.offset + points[static_cast<size_t>(i)]));
    return MakePolygon(body, def, pts, n);
}

b2Fixture* ChainCollider::CreateFixture(b2Body& body, b2FixtureDef& def, const ColliderPlacement& where) {
    built_.clear();
    built_.reserve(points.size());
    for (const glm::vec2& p : points) {
        const glm::vec2 q = where.Apply(settings.offset + p);
        // Measured after scale and from the last point kept: at 0, 4 and 8 mm the second is
        // dropped and the third stays.
        if (!built_.empty() && glm::length(q - built_.back()) < minChainEdgeLength) continue;
        built_.push_back(q);
    }
    // A mirrored scale flips the side the chain collides on; keep it.
    if (where.scale.x * where.scale.y < 0.0f) std::reverse(built_.begin(), built_.end());
    if (loop) {
        while (built_.size() > 3 && glm::length(built_.front() - built_.back()) < minChainEdgeLength) built_.pop_back();
        if (built_.size() < 3) return nullptr;
    } else if (built_.size() < 2) {
        return nullptr;
    }
    std::vector<b2Vec2> v(built_.size());
    for (size_t i = 0; i < built_.size(); ++i) v[i] = B2(built_[i]);
    b2ChainShape shape;
    const int n = static_cast<int>(v.size());
    if (loop) {
        shape.CreateLoop(v.data(), n);
    } else {
        // Ghost ends continue the first and last edges straight on.
        const b2Vec2 prev = v[0] + (v[0] - v[1]);
        // With the last two points at x = 1 and 3, the ghost lies at 5.
        const b2Vec2 next = v[static_cast<size_t>(n - 1)] + (v[static_cast<size_t>(n - 1)] - v[static_cast<size_t>(n - 2)]);
        shape.CreateChain(v.data(), n, prev, next);
    }
    def.shape = &shape;
    return body.CreateFixture(&def);
}

}  // namespace kiln
