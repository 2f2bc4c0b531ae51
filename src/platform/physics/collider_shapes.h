#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "physics/collider.h"

namespace kiln {

class CircleCollider : public Collider {
public:
    explicit CircleCollider(float r = 0.5f, const ColliderSettings& s = {}) : Collider(s), radius(r) {}
    // Metres before scale; a non-uniform scale uses its larger axis.
    float radius;

protected:
    b2Fixture* CreateFixture(b2Body& body, b2FixtureDef& def, const ColliderPlacement& where) override;
    bool turnInvariant() const override { return settings.offset == glm::vec2(0.0f); }
};

class BoxCollider : public Collider {
public:
    explicit BoxCollider(glm::vec2 s = {1.0f, 1.0f}, const ColliderSettings& st = {}) : Collider(st), size(s) {}
    glm::vec2 size;  // full width and height, metres before scale

protected:
    b2Fixture* CreateFixture(b2Body& body, b2FixtureDef& def, const ColliderPlacement& where) override;
};

// A convex polygon of 3 to 8 points.
class PolygonCollider : public Collider {
public:
    explicit PolygonCollider(std::vector<glm::vec2> p = {}, const ColliderSettings& s = {})
        : Collider(s), points(std::move(p)) {}
    std::vector<glm::vec2> points;

protected:
    b2Fixture* CreateFixture(b2Body& body, b2FixtureDef& def, const ColliderPlacement& where) override;
};

// An open (or closed) chain of edges. Chains collide on one side only: the
// right-hand side of each edge looking from one point to the next. A ground
// surface that racers land on from above is therefore listed from right to
// left. Points closer than minChainEdgeLength to the previous one are dropped.
class ChainCollider : public Collider {
public:
    explicit ChainCollider(std::vector<glm::vec2> p = {}, const ColliderSettings& s = {})
        : Collider(s), points(std::move(p)) {}
    std::vector<glm::vec2> points;
    bool loop = false;

    // The points as placed on the body after scale and merging (for tests).
    const std::vector<glm::vec2>& builtPoints() const { return built_; }

protected:
    b2Fixture* CreateFixture(b2Body& body, b2FixtureDef& def, const ColliderPlacement& where) override;

private:
    std::vector<glm::vec2> built_;
};

}  // namespace kiln
