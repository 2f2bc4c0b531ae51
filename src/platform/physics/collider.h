#pragma once
#include <cstdint>

#include <glm/glm.hpp>

#include "core/component.h"
#include "core/transform.h"

class b2Body;
class b2Fixture;
struct b2FixtureDef;

namespace kiln {

class Body;
class PhysicsWorld;

// Surface values shared by every collider shape, defaults in one place.
struct ColliderSettings {
    float friction = 0.4f;
    float restitution = 0.0f;
    // Kilograms per square metre (for bodies that take their mass from it).
    float density = 1.0f;
    // Senses overlaps (trigger enter/exit) but does not collide.
    bool isTrigger = false;
    // Shape offset in the entity's local space (before scale).
    glm::vec2 offset{0.0f};
};

// Where a collider's entity sits on its body: entity-local points map to
// body-local points by scale, then rotation, then translation.
struct ColliderPlacement {
    glm::vec2 position{0.0f};
    float angle = 0.0f;  // radians
    glm::vec2 scale{1.0f};
    glm::vec2 Apply(glm::vec2 local) const;
    bool SameAs(const ColliderPlacement& o) const;
};

// A collision shape on an entity. It attaches to the Body on its entity or the
// nearest ancestor; without one it stands on a static body of its own. Its
// geometry follows the entity's scale, and the entity's layer decides what it
// collides with (PhysicsWorld::SetLayersCollide). Contact and trigger events
// go to the components of its entity (and of its body's entity).
class Collider : public Component, private TransformWatch {
public:
    ColliderSettings settings;

    ~Collider() override;

    // The body it is attached to (null for a collider standing on its own).
    Body* attachedBody() const { return body_; }
    // The entity whose components hear this collider's contacts besides its own.
    Entity* bodyEntity() const;
    bool isTrigger() const { return settings.isTrigger; }
    // Rebuilds the fixture after a change of settings or shape data.
    void Rebuild();
    b2Fixture* fixture() const { return fixture_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroyed() override;

protected:
    Collider() = default;
    explicit Collider(const ColliderSettings& s) : settings(s) {}
    // Builds the shape in body space from the placement, points def.shape at
    // it and creates the fixture. Returns null for a degenerate shape.
    virtual b2Fixture* CreateFixture(b2Body& body, b2FixtureDef& def, const ColliderPlacement& where) = 0;
    // The shape is the same at any angle about its entity's origin: turning
    // the entity changes nothing the simulation sees.
    virtual bool turnInvariant() const { return false; }

private:
    friend class PhysicsWorld;
    friend class Body;
    void Attach();
    void Detach();
    void Release();  // the physics world went away first
    void OnTransformChanged(bool moved) override;
    // On its body's own entity it turns with the body: a turn alone is the body's business.
    void SetBody(Body* body);
    ColliderPlacement CurrentPlacement() const;
    // Rebuilds when the entity moved, turned or scaled relative to its body.
    void SyncPlacement();
    // Standing on its own, round about its origin, and only turned since the
    // last sync (a spinning coin): nothing for the simulation.
    bool onlyTurnedInPlace(const Transform& t) const {
        return ownStatic_ && turnInvariant_ && t.placementVersion() == positionVersion_ &&
               t.placementVersion() == checkedVersion_;
    }

    Body* body_ = nullptr;
    // The body's entity when it is not this collider's own: the second
    // entity told of its contacts, at hand without reading the body.
    Entity* otherBodyEntity_ = nullptr;
    b2Body* ownStatic_ = nullptr;  // when no Body is found
    b2Fixture* fixture_ = nullptr;
    PhysicsWorld* physics_ = nullptr;
    ColliderPlacement placed_;
    // World position and placement check as of the transform's
    // placementVersion: a spinning coin turns every frame but stays put.
    uint64_t positionVersion_ = UINT64_MAX;
    uint64_t checkedVersion_ = UINT64_MAX;
    glm::vec3 syncedPosition_{0.0f};
    bool turnInvariant_ = false;  // as of the last Attach
    Transform* transform_ = nullptr;  // the entity's, set when attached
    // Place among the physics world's colliders, and whether it is on its
    // list of changed transforms.
    uint64_t order_ = 0;
    bool listed_ = false;
    bool synced_ = false;  // in this step's pass: its flag may come down
};

}  // namespace kiln
