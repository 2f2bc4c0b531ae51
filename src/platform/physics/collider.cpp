#include "physics/collider.h"

#include <cmath>

#include <box2d/box2d.h>

#include "core/entity.h"
#include "core/world.h"
#include "device/log.h"
#include "physics/body.h"
#include "physics/physics_world.h"

namespace kiln {

glm::vec2 ColliderPlacement::Apply(glm::vec2 local) const {
    const glm::vec2 s = local * scale;
    const float c = std::cos(angle), si = std::sin(angle);
    return position + glm::vec2(c * s.x - si * s.y, si * s.x + c * s.y);
}

bool ColliderPlacement::SameAs(const ColliderPlacement& o) const {
    constexpr float eps = 1e-6f;
    return std::abs(position.x - o.position.x) < eps && std::abs(position.y - o.position.y) < eps &&
           std::abs(angle - o.angle) < eps && std::abs(scale.x - o.scale.x) < eps && std::abs(scale.y - o.scale.y) < eps;
}

// Removed without its OnDestroyed hook (never created): the physics world
// must not keep it.
Collider::~Collider() {
    if (physics_) Collider::OnDestroyed();
}

// A turn alone leaves a collider on its own body's entity where it was on
// the body (the body turns, or keeps its angle, for both).
// Nor does it change anything for one that only turned in place since its
// last sync (a spinning coin): its flag stays up, and a move still arrives.
void Collider::OnTransformChanged(bool moved) {
    if (!physics_) return;
    if (!moved && body_ && &body_->entity() == &entity()) return;
    if (!moved && onlyTurnedInPlace(*watched())) return;
    physics_->ListChanged(*this);
}

void Collider::SetBody(Body* body) {
    body_ = body;
    const bool onBodysEntity = body && &body->entity() == &entity();
    otherBodyEntity_ = body && !onBodysEntity ? &body->entity() : nullptr;
    HearTurns(!onBodysEntity);
}

Entity* Collider::bodyEntity() const { return body_ ? &body_->entity() : nullptr; }

void Collider::OnEnable() { Attach(); }
void Collider::OnDisable() { Detach(); }

void Collider::OnDestroyed() {
    Detach();
    if (physics_) physics_->Unregister(*this);
    physics_ = nullptr;
}

void Collider::Release() {
    fixture_ = nullptr;
    ownStatic_ = nullptr;
    SetBody(nullptr);
    physics_ = nullptr;
    listed_ = false;
    if (Transform* t = watched()) t->Unwatch(*this);
}

ColliderPlacement Collider::CurrentPlacement() const {
    ColliderPlacement p;
    const glm::vec3 s = transform().lossyScale();
    p.scale = {s.x, s.y};
    if (body_ && &body_->entity() != &entity()) {
        const Transform& bt = body_->transform();
        const float bodyAngle = body_->settings().freezeRotation ? body_->angle() : glm::radians(bt.angleZ());
        const glm::vec2 d = glm::vec2(transform().position() - bt.position());
        const float c = std::cos(-bodyAngle), si = std::sin(-bodyAngle);
        p.position = {c * d.x - si * d.y, si * d.x + c * d.y};
        p.angle = glm::radians(transform().angleZ()) - bodyAngle;
    }
    return p;
}

void Collider::Attach() {
    if (fixture_) return;
    if (!physics_) {
        physics_ = PhysicsWorld::Of(world());
        if (!physics_) {
            LogWarning("physics: collider on " + entity().name() + " has no physics world");
            return;
        }
        physics_->Register(*this);
    }
    SetBody(entity().GetInParent<Body>());
    b2Body* host = nullptr;
    if (body_) {
        host = body_->handle();
    } else {
        b2BodyDef def;
        def.type = b2_staticBody;
        const glm::vec3 p = transform().position();
        def.position.Set(p.x, p.y);
        def.angle = glm::radians(transform().angleZ());
        ownStatic_ = physics_->simulation().CreateBody(&def);
        host = ownStatic_;
    }
    if (!host) return;
    placed_ = CurrentPlacement();
    turnInvariant_ = turnInvariant();
    transform_ = &transform();
    b2FixtureDef def;
    def.friction = settings.friction;
    def.restitution = settings.restitution;
    def.density = settings.density;
    def.isSensor = settings.isTrigger;
    def.filter.categoryBits = static_cast<uint16_t>(1u << (entity().layer() & 15));
    def.filter.maskBits = static_cast<uint16_t>(physics_->CollisionMask(entity().layer()) & 0xFFFFu);
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    fixture_ = CreateFixture(*host, def, placed_);
    if (!fixture_) LogWarning("physics: collider on " + entity().name() + " has a degenerate shape");
    if (body_) body_->ApplyMass();
}

void Collider::Detach() {
    if (fixture_ && physics_) {
        b2Body* host = fixture_->GetBody();
        physics_->ForgetFixture(fixture_, *this);
        b2Fixture* gone = fixture_;
        fixture_ = nullptr;
        host->DestroyFixture(gone);
        physics_->ForgetFixture(nullptr, *this);
        if (body_ && host == body_->handleIfCreated()) body_->ApplyMass();
    }
    if (ownStatic_ && physics_) {
        physics_->simulation().DestroyBody(ownStatic_);
        ownStatic_ = nullptr;
    }
}

void Collider::Rebuild() {
    if (!isActiveAndEnabled()) return;
    Detach();
    Attach();
}

void Collider::SyncPlacement() {
    const Transform& t = transform();
    const uint64_t version = t.placementVersion();
    if (ownStatic_) {
        // A spinning coin only turned: its body keeps its angle, as reading
        // the transform's costs an atan2 and moving the body moves its proxy.
        if (onlyTurnedInPlace(t)) return;
        if (version != positionVersion_) {
            syncedPosition_ = t.position();
            positionVersion_ = version;
        }
        const glm::vec3& p = syncedPosition_;
        const float a = turnInvariant_ ? ownStatic_->GetAngle() : glm::radians(t.angleZ());
        const b2Vec2& cur = ownStatic_->GetPosition();
        if (std::abs(cur.x - p.x) > 1e-6f || std::abs(cur.y - p.y) > 1e-6f ||
            std::abs(ownStatic_->GetAngle() - a) > 1e-6f) {
            ownStatic_->SetTransform(b2Vec2(p.x, p.y), a);
        }
    }
    // Without a body, or on the body's own entity, the placement is the
    // world scale alone, which only a placement change can alter (a body
    // that turns its own entity turns its collider with it).
    const bool onOwnBody = !body_ || &body_->entity() == &entity();
    if (!onOwnBody || version != checkedVersion_) {
        if (!CurrentPlacement().SameAs(placed_)) Rebuild();
        checkedVersion_ = version;
    }
}

}  // namespace kiln
