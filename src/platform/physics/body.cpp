/*
 * Ties a component to a Box2D body that is made on demand by handle() and destroyed in
 * OnDestroyed. Settings such as gravity scale and drag are stored as well as passed on, so a
 * change made before the body exists is used when it is made; velocities, forces and impulses
 * given that early are dropped. body_ is set only while physics_ is, which lets methods that check
 * the first use the second.
 */
#include "physics/body.h"

#include <box2d/box2d.h>

#include "core/entity.h"
#include "core/world.h"
#include "device/log.h"
#include "physics/collider.h"
#include "physics/physics_world.h"

namespace kiln {
namespace {
b2BodyType ToB2(BodyType t) {
    switch (t) {
        case BodyType::Static: return b2_staticBody;
        case BodyType::Kinematic: return b2_kinematicBody;
        default: return b2_dynamicBody;
    }
}
}  // namespace

// Removed without its OnDestroyed hook (never created): the physics world
// must not keep it.
Body::~Body() {
    // A virtual call in a destructor would not reach a derived class anyway; the qualified name
    // makes that plain.
    if (physics_) Body::OnDestroyed();
}

// A turn alone changes nothing for a body whose rotation is frozen (a racer
// facing its contact point every step): its flag waits for the next move.
void Body::OnTransformChanged(bool moved) {
    if (physics_ && (moved || !settings_.freezeRotation)) physics_->ListChanged(*this);
}

b2Body* Body::handle() {
    if (body_) return body_;
    if (!physics_) {
        physics_ = PhysicsWorld::Of(world());
        if (!physics_) {
            LogWarning("physics: body on " + entity().name() + " has no physics world");
            return nullptr;
        }
        physics_->Register(*this);
    }
    const glm::vec2 p(transform().position());
    b2BodyDef def;
    def.type = ToB2(settings_.type);
    def.position.Set(p.x, p.y);
    def.angle = settings_.freezeRotation ? 0.0f : glm::radians(transform().angleZ());
    def.gravityScale = settings_.gravityScale;
    def.linearDamping = settings_.linearDrag;
    def.angularDamping = settings_.angularDrag;
    def.fixedRotation = settings_.freezeRotation;
    def.bullet = settings_.bullet;
    // A body made while its component is disabled starts disabled, and OnEnable switches it on
    // later.
    def.enabled = settings_.simulated && isActiveAndEnabled();
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    body_ = physics_->simulation().CreateBody(&def);
    physics_->BodiesChanged();
    syncedPosition_ = p;
    syncedAngle_ = def.angle;
    return body_;
}

void Body::OnEnable() {
    if (b2Body* b = handle()) b->SetEnabled(settings_.simulated);
}

void Body::OnDisable() {
    if (body_) body_->SetEnabled(false);
}

void Body::OnDestroyed() {
    if (!physics_) return;
    if (body_) {
        // Destroying the b2Body destroys its fixtures too, so the colliders are detached first.
        physics_->DetachColliders(*this);
        physics_->simulation().DestroyBody(body_);
        body_ = nullptr;
    }
    physics_->Unregister(*this);
    physics_ = nullptr;
}

// Lets go of the Box2D body without destroying it; a later OnDestroyed then finds physics_ null
// and returns.
void Body::Release() {
    body_ = nullptr;
    physics_ = nullptr;
    listed_ = false;
    if (Transform* t = watched()) t->Unwatch(*this);
}

glm::vec2 Body::velocity() const {
    if (!body_) return glm::vec2(0.0f);
    const b2Vec2& v = body_->GetLinearVelocity();
    return {v.x, v.y};
}

void Body::SetVelocity(glm::vec2 v) {
    if (body_) body_->SetLinearVelocity(b2Vec2(v.x, v.y));
}

float Body::angularVelocity() const { return body_ ? body_->GetAngularVelocity() : 0.0f; }

void Body::SetAngularVelocity(float w) {
    if (body_) body_->SetAngularVelocity(w);
}

void Body::AddForce(glm::vec2 force) {
    if (!body_) return;
    body_->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
    const uint64_t step = physics_->stepsTaken();
    // The sum belongs to one step count: forces of 3 and 4 along x before the same step give 7,
    // and once the count moves on pendingForce() returns zero.
    if (forceStep_ != step) {
        pendingForce_ = glm::vec2(0.0f);
        forceStep_ = step;
    }
    pendingForce_ += force;
}

glm::vec2 Body::pendingForce() const {
    return physics_ && forceStep_ == physics_->stepsTaken() ? pendingForce_ : glm::vec2(0.0f);
}

void Body::AddImpulse(glm::vec2 impulse) {
    if (body_) body_->ApplyLinearImpulseToCenter(b2Vec2(impulse.x, impulse.y), true);
}

void Body::SetGravityScale(float scale) {
    settings_.gravityScale = scale;
    if (body_) body_->SetGravityScale(scale);
}

void Body::SetSimulated(bool on) {
    settings_.simulated = on;
    // A disabled component stays out of the simulation; OnEnable applies the stored value later.
    if (body_ && isActiveAndEnabled()) body_->SetEnabled(on);
}

float Body::mass() const { return body_ ? body_->GetMass() : settings_.mass; }

void Body::SetMass(float kg) {
    settings_.mass = kg;
    ApplyMass();
}

void Body::ApplyMass() {
    if (!body_ || body_->GetType() != b2_dynamicBody) return;
    body_->ResetMassData();
    // Without a positive mass, the one computed from the shapes stands. Written this way, the test
    // catches NaN too.
    if (!(settings_.mass > 0.0f)) return;
    b2MassData md;
    body_->GetMassData(&md);
    // Scales the inertia with the mass: if the shapes give mass 2 and inertia 0.5, a set mass of 6
    // makes the ratio 3 and the inertia 1.5.
    const float ratio = md.mass > 0.0f ? settings_.mass / md.mass : 0.0f;
    md.I = md.mass > 0.0f ? md.I * ratio : 0.0f;
    // With zero inertia Box2D would not let torque turn the body, so a mass of 6 gets 0.6 instead.
    if (md.I <= 0.0f && !settings_.freezeRotation) md.I = settings_.mass * 0.1f;
    md.mass = settings_.mass;
    body_->SetMassData(&md);
}

void Body::SetLinearDrag(float d) {
    settings_.linearDrag = d;
    if (body_) body_->SetLinearDamping(d);
}

void Body::SetFreezeRotation(bool on) {
    settings_.freezeRotation = on;
    HearTurns(!on);
    if (physics_) physics_->BodiesChanged();
    if (body_) body_->SetFixedRotation(on);
}

void Body::SetType(BodyType t) {
    settings_.type = t;
    if (physics_) physics_->BodiesChanged();
    if (body_) {
        body_->SetType(ToB2(t));
        // Box2D recomputes the mass from the shapes when the type changes, so the set mass must be
        // applied again.
        ApplyMass();
    }
}

glm::vec2 Body::position() const {
    if (!body_) return glm::vec2(transform().position());
    const b2Vec2& p = body_->GetPosition();
    return {p.x, p.y};
}

float Body::angle() const { return body_ ? body_->GetAngle() : glm::radians(transform().angleZ()); }

}  // namespace kiln
