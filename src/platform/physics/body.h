#pragma once
#include <glm/glm.hpp>

#include "core/component.h"
#include "core/transform.h"

class b2Body;

namespace kiln {

class PhysicsWorld;
class Collider;

enum class BodyType { Static, Kinematic, Dynamic };

// The tunable values of a body, with their defaults in one place. Set them
// before the body is created (usually in the template) or through the setters.
struct BodySettings {
    BodyType type = BodyType::Dynamic;
    // Kilograms; <= 0 takes the mass from the colliders' density.
    float mass = 1.0f;
    float gravityScale = 1.0f;
    // Linear and angular damping, per second.
    float linearDrag = 0.0f;
    float angularDrag = 0.05f;
    bool freezeRotation = false;
    // Continuous collision against other moving bodies too (always on
    // against static ground).
    bool bullet = false;
    bool simulated = true;
};

// A 2D rigid body on its entity. Colliders on the entity or its descendants
// attach to it. Its pose follows the simulation after every physics step, and
// a transform moved by game code (a teleport) moves the body before the next.
// With freezeRotation the transform keeps whatever rotation the game gives it.
class Body : public Component, private TransformWatch {
public:
    Body() = default;
    explicit Body(const BodySettings& s) : settings_(s) { HearTurns(!s.freezeRotation); }
    ~Body() override;

    const BodySettings& settings() const { return settings_; }

    // Metres per second.
    glm::vec2 velocity() const;
    void SetVelocity(glm::vec2 v);
    // Radians per second.
    float angularVelocity() const;
    void SetAngularVelocity(float w);
    // A continuous force (newtons) for the coming step only; applied at the
    // centre of mass.
    void AddForce(glm::vec2 force);
    // The sum of the forces added for the coming step.
    glm::vec2 pendingForce() const;
    void AddImpulse(glm::vec2 impulse);

    float gravityScale() const { return settings_.gravityScale; }
    void SetGravityScale(float scale);
    bool simulated() const { return settings_.simulated; }
    // An unsimulated body takes part in nothing: no motion, no contacts.
    void SetSimulated(bool on);
    float mass() const;
    void SetMass(float kg);
    float linearDrag() const { return settings_.linearDrag; }
    void SetLinearDrag(float d);
    void SetFreezeRotation(bool on);
    BodyType type() const { return settings_.type; }
    void SetType(BodyType t);

    // World position of the body (metres) and angle (radians).
    glm::vec2 position() const;
    float angle() const;

    // The Box2D body, created on first use; null without a physics world.
    b2Body* handle();
    b2Body* handleIfCreated() const { return body_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroyed() override;

private:
    friend class PhysicsWorld;
    friend class Collider;
    void ApplyMass();
    void Release();  // the physics world went away first
    void OnTransformChanged(bool moved) override;

    // What a racer's every-step hook reads and writes (the settings, the
    // handle, the force for the step) shares one cache line: after a frame
    // of other work each line is a miss.
    alignas(64) BodySettings settings_;
    b2Body* body_ = nullptr;
    PhysicsWorld* physics_ = nullptr;
    // The step pendingForce_ was added for: it reads zero once that step ran,
    // so nothing has to clear it.
    uint64_t forceStep_ = 0;
    glm::vec2 pendingForce_{0.0f};
    // Pose last exchanged with the transform, to tell a teleport from a sync.
    glm::vec2 syncedPosition_{0.0f};
    float syncedAngle_ = 0.0f;
    // Place among the physics world's bodies, and whether it is on its list
    // of changed transforms.
    uint64_t order_ = 0;
    bool listed_ = false;
};

}  // namespace kiln
