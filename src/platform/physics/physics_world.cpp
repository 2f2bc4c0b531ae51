#include "physics/physics_world.h"

#include <algorithm>
#include <utility>

#include <box2d/box2d.h>

#include "core/entity.h"
#include "core/world.h"
#include "physics/body.h"
#include "physics/box2d_step_timers.h"
#include "physics/collider.h"
#include "physics/physics_settings.h"

namespace kiln {
namespace {

constexpr float kVertexNudge = 1e-4f;  // metres

std::vector<std::pair<const World*, PhysicsWorld*>>& Registry() {
    static std::vector<std::pair<const World*, PhysicsWorld*>> registry;
    return registry;
}

Collider* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider*>(f->GetUserData().pointer); }

glm::vec2 ToVec(const b2Vec2& v) { return {v.x, v.y}; }

bool Alive(const Collider* c) { return c && !c->destroyed() && c->fixture(); }

// Asks for every cache line of an object about to be written, so that the
// lines of several objects arrive together rather than one after another.
template <class T>
void Prefetch(const T* object) {
    const char* p = reinterpret_cast<const char*>(object);
    for (size_t at = 0; at < sizeof(T); at += 64) __builtin_prefetch(p + at, 1);
    __builtin_prefetch(p + sizeof(T) - 1, 1);
}

// By index, asking afresh each time: a handler may add components to the
// entity it is told about.
void Notify(Entity& entity, const Contact& contact, int kind) {
    if (!entity.hearsContacts()) return;
    const auto& comps = entity.components();
    for (size_t i = entity.NextContactHearer(0); i < comps.size(); i = entity.NextContactHearer(i + 1)) {
        Component& c = *comps[i];
        if (!c.isActiveAndEnabled()) continue;
        switch (kind) {
            case 0: c.OnContactBegin(contact); break;
            case 1: c.OnContactStay(contact); break;
            default: c.OnContactEnd(contact); break;
        }
    }
}

void NotifyTrigger(Entity& entity, const TriggerContact& contact, bool enter) {
    if (!entity.hearsTriggers()) return;
    const auto& comps = entity.components();
    for (size_t i = entity.NextTriggerHearer(0); i < comps.size(); i = entity.NextTriggerHearer(i + 1)) {
        Component& c = *comps[i];
        if (!c.isActiveAndEnabled()) continue;
        if (enter) {
            c.OnTriggerEnter(contact);
        } else {
            c.OnTriggerExit(contact);
        }
    }
}

}  // namespace

// Box2D calls this while the world is locked: it only records.
class PhysicsWorld::Listener : public b2ContactListener {
public:
    explicit Listener(PhysicsWorld& owner) : owner_(owner) {}
    void BeginContact(b2Contact* contact) override { owner_.begun_.push_back(contact); }
    void EndContact(b2Contact* contact) override { owner_.RecordEnd(contact); }

private:
    PhysicsWorld& owner_;
};

PhysicsWorld::PhysicsWorld(World& world)
    : world_(world), b2_(std::make_unique<b2World>(b2Vec2(0.0f, -9.81f))), listener_(std::make_unique<Listener>(*this)) {
    masks_.fill(kAllLayers);
    SilenceBox2dStepTimers();
    b2_->SetContactListener(listener_.get());
    bodies_.reserve(64);
    colliders_.reserve(256);
    begun_.reserve(64);
    ended_.reserve(64);
    events_.reserve(128);
    Registry().emplace_back(&world, this);
    world.time().fixedDeltaTime = physicsStepSeconds;
    world.AddService(*this);
}

PhysicsWorld::~PhysicsWorld() {
    world_.RemoveService(*this);
    std::erase_if(Registry(), [this](const auto& p) { return p.second == this; });
    b2_->SetContactListener(nullptr);
    for (Collider* c : colliders_) c->Release();
    for (Body* b : bodies_) b->Release();
}

PhysicsWorld* PhysicsWorld::Of(const World& world) {
    for (const auto& [w, p] : Registry()) {
        if (w == &world) return p;
    }
    return nullptr;
}

int PhysicsWorld::bodyCount() const { return b2_->GetBodyCount(); }

glm::vec2 PhysicsWorld::gravity() const { return ToVec(b2_->GetGravity()); }
void PhysicsWorld::SetGravity(glm::vec2 g) { b2_->SetGravity(b2Vec2(g.x, g.y)); }

void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
    const auto ua = static_cast<size_t>(a & 31), ub = static_cast<size_t>(b & 31);
    if (collide) {
        masks_[ua] |= 1u << ub;
        masks_[ub] |= 1u << ua;
    } else {
        masks_[ua] &= ~(1u << ub);
        masks_[ub] &= ~(1u << ua);
    }
}

bool PhysicsWorld::LayersCollide(int a, int b) const { return (CollisionMask(a) >> (b & 31)) & 1u; }

RaycastHit PhysicsWorld::Raycast(glm::vec2 origin, glm::vec2 direction, float distance, uint32_t layerMask) const {
    struct Closest : b2RayCastCallback {
        uint32_t mask;
        RaycastHit hit;
        float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fraction) override {
            Collider* c = ColliderOf(f);
            if (f->IsSensor() || !c || !((mask >> (c->entity().layer() & 31)) & 1u)) return -1.0f;
            hit.collider = c;
            hit.point = ToVec(p);
            hit.normal = ToVec(n);
            hit.distance = fraction;
            return fraction;
        }
    } cb;
    const float len = glm::length(direction);
    if (!(len > 0.0f) || !(distance > 0.0f)) return {};
    cb.mask = layerMask;
    const glm::vec2 dir = direction / len;
    // A ray through the exact vertex shared by two chain edges can miss both
    // (each edge's rounding puts the crossing just past its end), so a miss is
    // tried again a hair to either side.
    const glm::vec2 side = glm::vec2(-dir.y, dir.x) * kVertexNudge;
    for (const glm::vec2 shift : {glm::vec2(0.0f), side, -side}) {
        const glm::vec2 start = origin + shift;
        const glm::vec2 end = start + dir * distance;
        b2_->RayCast(&cb, b2Vec2(start.x, start.y), b2Vec2(end.x, end.y));
        if (cb.hit.collider) break;
    }
    cb.hit.distance *= distance;
    return cb.hit;
}

void PhysicsWorld::Register(Body& body) {
    if (std::find(bodies_.begin(), bodies_.end(), &body) != bodies_.end()) return;
    bodies_.push_back(&body);
    body.order_ = nextOrder_++;
    changedBodies_.reserve(bodies_.capacity());
    moving_.reserve(bodies_.capacity());
    movingStale_ = true;
    body.transform().Watch(body);
}

void PhysicsWorld::Unregister(Body& body) {
    std::erase(bodies_, &body);
    if (body.listed_) std::erase(changedBodies_, &body);
    std::erase_if(moving_, [&](const Moving& m) { return m.body == &body; });
    body.listed_ = false;
    if (Transform* t = body.watched()) t->Unwatch(body);
}

void PhysicsWorld::Register(Collider& collider) {
    if (std::find(colliders_.begin(), colliders_.end(), &collider) != colliders_.end()) return;
    colliders_.push_back(&collider);
    collider.order_ = nextOrder_++;
    changedColliders_.reserve(colliders_.capacity());
    collider.transform().Watch(collider);
}

void PhysicsWorld::Unregister(Collider& collider) {
    std::erase(colliders_, &collider);
    if (collider.listed_) std::erase(changedColliders_, &collider);
    collider.listed_ = false;
    if (Transform* t = collider.watched()) t->Unwatch(collider);
    std::erase_if(ended_, [&](const Event& e) { return e.a == &collider || e.b == &collider; });
}

void PhysicsWorld::ListChanged(Body& body) {
    if (body.listed_) return;
    body.listed_ = true;
    changedBodies_.push_back(&body);
}

void PhysicsWorld::ListChanged(Collider& collider) {
    if (collider.listed_) return;
    collider.listed_ = true;
    changedColliders_.push_back(&collider);
}

void PhysicsWorld::DetachColliders(Body& body) {
    for (Collider* c : colliders_) {
        if (c->body_ != &body) continue;
        c->Detach();
        c->SetBody(nullptr);
    }
}

void PhysicsWorld::ForgetFixture(const b2Fixture* fixture, const Collider& collider) {
    std::erase_if(begun_, [&](b2Contact* c) { return c->GetFixtureA() == fixture || c->GetFixtureB() == fixture; });
    std::erase_if(ended_, [&](const Event& e) { return e.a == &collider || e.b == &collider; });
}

void PhysicsWorld::RecordEnd(b2Contact* contact) {
    Collider* a = ColliderOf(contact->GetFixtureA());
    Collider* b = ColliderOf(contact->GetFixtureB());
    const bool trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
    auto it = std::find(begun_.begin(), begun_.end(), contact);
    if (it != begun_.end()) {
        // Began and ended before delivery: keep both, in order.
        begun_.erase(it);
        ended_.push_back({trigger ? EventKind::TriggerEnter : EventKind::Begin, a, b, {}, 0, {}});
    }
    ended_.push_back({trigger ? EventKind::TriggerExit : EventKind::End, a, b, {}, 0, {}});
}

void PhysicsWorld::StepPhysics(World&, float dt) {
    PushTeleports();
    b2_->Step(dt, physicsVelocityIterations, physicsPositionIterations);
    ++steps_;
    PullPoses();
    CollectEvents();
    for (const Event& e : events_) Deliver(e);
    events_.clear();
}

void PhysicsWorld::PushTeleports() {
    // In the order they came, as a walk over all of them would meet them: a
    // rebuilt fixture or a moved body changes the order of Box2D's contacts.
    const auto byOrder = [](const auto* x, const auto* y) { return x->order_ < y->order_; };
    for (const Collider* c : changedColliders_) Prefetch(c);
    for (const Body* b : changedBodies_) Prefetch(b);
    std::sort(changedColliders_.begin(), changedColliders_.end(), byOrder);
    // Colliders first: the body pass clears the flag of the body's own entity.
    // Flags come down once every collider had its look, so that a second
    // collider on the same entity follows it too. One whose flag stays up
    // stays listed, to be looked at again next step.
    for (size_t i = 0; i < changedColliders_.size(); ++i) {
        Collider* c = changedColliders_[i];
        Transform& t = c->transform();
        c->synced_ = false;
        if (!t.hasChanged() || !c->fixture()) continue;
        if (c->onlyTurnedInPlace(t)) {
            c->synced_ = true;
        } else {
            c->SyncPlacement();
            c->synced_ = !c->body_ || &c->body_->entity() != &c->entity();
        }
    }
    for (Collider* c : changedColliders_) {
        if (c->synced_) c->transform().ClearChanged();
    }
    size_t kept = 0;
    for (size_t i = 0; i < changedColliders_.size(); ++i) {
        Collider* c = changedColliders_[i];
        Transform& t = c->transform();
        if (t.hasChanged()) {
            changedColliders_[kept++] = c;
        } else {
            c->listed_ = false;
        }
    }
    changedColliders_.resize(kept);

    std::sort(changedBodies_.begin(), changedBodies_.end(), byOrder);
    for (Body* b : changedBodies_) {
        b->listed_ = false;
        Transform& t = b->transform();
        if (!t.hasChanged()) continue;
        t.ClearChanged();
        b2Body* body = b->body_;
        if (!body) continue;
        const glm::vec2 p(t.position());
        const bool moved = glm::any(glm::greaterThan(glm::abs(p - b->syncedPosition_), glm::vec2(1e-5f)));
        float angle = body->GetAngle();
        bool turned = false;
        if (!b->settings_.freezeRotation) {
            const float a = glm::radians(t.angleZ());
            turned = std::abs(a - b->syncedAngle_) > 1e-5f;
            if (turned) angle = a;
        }
        if (moved || turned) {
            body->SetTransform(b2Vec2(p.x, p.y), angle);
            body->SetAwake(true);
            b->syncedPosition_ = p;
            b->syncedAngle_ = angle;
        }
    }
    changedBodies_.clear();
}

void PhysicsWorld::RefreshMoving() {
    moving_.clear();
    for (Body* b : bodies_) {
        if (b->body_ && b->settings_.type != BodyType::Static) {
            moving_.push_back({b, b->body_, &b->transform(), b->settings_.freezeRotation});
        }
    }
    movingStale_ = false;
}

void PhysicsWorld::PullPoses() {
    if (movingStale_) RefreshMoving();
    // The step has long pushed these out of the nearest caches: ask for all
    // of them at once rather than waiting for each in turn.
    for (const Moving& m : moving_) {
        __builtin_prefetch(&m.body->syncedPosition_, 1);
        __builtin_prefetch(&m.body->syncedAngle_, 1);
        Prefetch(m.transform);
    }
    for (const Moving& m : moving_) {
        const b2Body* body = m.handle;
        if (body->GetType() == b2_staticBody || !body->IsEnabled() || !body->IsAwake()) continue;
        Body* b = m.body;
        Transform& t = *m.transform;
        const glm::vec2 p = ToVec(body->GetPosition());
        const float z = t.parent() ? t.position().z : t.localPosition().z;
        t.SetPositionFromMirror(glm::vec3(p, z));
        b->syncedPosition_ = p;
        if (!m.freezeRotation) {
            const float a = body->GetAngle();
            t.SetAngleZFromMirror(glm::degrees(a));
            b->syncedAngle_ = glm::radians(t.angleZ());
        }
    }
}

void PhysicsWorld::CollectEvents() {
    events_.clear();
    for (b2Contact* c : begun_) {
        Collider* a = ColliderOf(c->GetFixtureA());
        Collider* b = ColliderOf(c->GetFixtureB());
        if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) {
            events_.push_back({EventKind::TriggerEnter, a, b, {}, 0, {}});
            continue;
        }
        Event e{EventKind::Begin, a, b, {}, 0, {}};
        b2WorldManifold wm;
        c->GetWorldManifold(&wm);
        e.pointCount = c->GetManifold()->pointCount;
        for (int i = 0; i < e.pointCount; ++i) e.points[i] = ToVec(wm.points[i]);
        e.normal = ToVec(wm.normal);
        events_.push_back(e);
    }
    for (b2Contact* c = b2_->GetContactList(); c; c = c->GetNext()) {
        if (!c->IsTouching() || c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) continue;
        if (std::find(begun_.begin(), begun_.end(), c) != begun_.end()) continue;
        Event e{EventKind::Stay, ColliderOf(c->GetFixtureA()), ColliderOf(c->GetFixtureB()), {}, 0, {}};
        b2WorldManifold wm;
        c->GetWorldManifold(&wm);
        e.pointCount = c->GetManifold()->pointCount;
        for (int i = 0; i < e.pointCount; ++i) e.points[i] = ToVec(wm.points[i]);
        e.normal = ToVec(wm.normal);
        events_.push_back(e);
    }
    begun_.clear();
    events_.insert(events_.end(), ended_.begin(), ended_.end());
    ended_.clear();
    // Delivery walks collider, entity, listener list, listener and its
    // transform, each a miss after the step. Asked for one level at a time
    // for all events, the lines of a level arrive together instead of every
    // event waiting out its own chain.
    for (const Event& e : events_) {
        __builtin_prefetch(e.a);
        __builtin_prefetch(e.b);
    }
    const auto eachEntity = [this](auto&& visit) {
        for (const Event& e : events_) {
            for (const Collider* c : {e.a, e.b}) {
                if (!c) continue;
                visit(c->entity());
                if (c->otherBodyEntity_) visit(*c->otherBodyEntity_);
            }
        }
    };
    // The first component that hears contacts, if any.
    const auto firstListener = [](const Entity& en) -> const Component* {
        if (!en.hearsContacts()) return nullptr;
        const size_t i = en.NextContactHearer(0);
        return i < en.components().size() ? en.components()[i].get() : nullptr;
    };
    eachEntity([](const Entity& en) { __builtin_prefetch(&en); });
    eachEntity([](const Entity& en) {
        if (en.hearsContacts()) __builtin_prefetch(en.components().data() + en.NextContactHearer(0));
    });
    eachEntity([&](const Entity& en) {
        // A listener's own fields follow the base: its first lines.
        const char* at = reinterpret_cast<const char*>(firstListener(en));
        if (!at) return;
        for (int line = 0; line < 3; ++line) __builtin_prefetch(at + 64 * line);
    });
    eachEntity([&](const Entity& en) {
        if (const Component* c = firstListener(en)) Prefetch(&c->transform());
    });
}

void PhysicsWorld::Deliver(const Event& e) {
    // Earlier handlers may have destroyed either side.
    if (!Alive(e.a) || !Alive(e.b)) return;
    const bool trigger = e.kind == EventKind::TriggerEnter || e.kind == EventKind::TriggerExit;
    const auto side = [&](Collider* own, Collider* other, float sign) {
        Entity& ownEntity = own->entity();
        Entity* bodyEntity = own->otherBodyEntity_;
        if (trigger) {
            const TriggerContact tc{&other->entity(), other, own};
            const bool enter = e.kind == EventKind::TriggerEnter;
            NotifyTrigger(ownEntity, tc, enter);
            if (bodyEntity) NotifyTrigger(*bodyEntity, tc, enter);
            return;
        }
        // Nobody on this side listens (the ground): the contact need not be
        // worked out. A handler on the own entity may still give the body's
        // entity a listener, so that one is asked again after it.
        if (!ownEntity.hearsContacts() && !(bodyEntity && bodyEntity->hearsContacts())) return;
        Contact contact;
        contact.other = &other->entity();
        contact.otherCollider = other;
        contact.ownCollider = own;
        contact.pointCount = e.pointCount;
        contact.points[0] = e.points[0];
        contact.points[1] = e.points[1];
        contact.normal = e.normal * sign;
        const b2Body* ob = other->fixture()->GetBody();
        const b2Body* mb = own->fixture()->GetBody();
        const b2Vec2 at = e.pointCount > 0 ? b2Vec2(e.points[0].x, e.points[0].y) : mb->GetPosition();
        contact.relativeVelocity = ToVec(ob->GetLinearVelocityFromWorldPoint(at) - mb->GetLinearVelocityFromWorldPoint(at));
        const int kind = e.kind == EventKind::Begin ? 0 : e.kind == EventKind::Stay ? 1 : 2;
        Notify(ownEntity, contact, kind);
        if (bodyEntity) Notify(*bodyEntity, contact, kind);
    };
    side(e.a, e.b, 1.0f);
    if (Alive(e.a) && Alive(e.b)) side(e.b, e.a, -1.0f);
}

void PhysicsWorld::OnEntityRemoved(Entity&) {
    // Bodies and colliders leave through their OnDestroyed hooks, which run
    // before this; nothing else refers to entities.
}

}  // namespace kiln
