#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "core/contact.h"
#include "core/frame_service.h"

class b2World;
class b2Body;
class b2Contact;
class b2Fixture;

namespace kiln {

class Body;
class Collider;
class Transform;
class World;

struct RaycastHit {
    Collider* collider = nullptr;  // null: nothing hit
    glm::vec2 point{0.0f};
    glm::vec2 normal{0.0f};
    float distance = 0.0f;  // metres from the origin
    explicit operator bool() const { return collider != nullptr; }
};

inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

// The 2D physics service of one world: gravity, bodies, colliders, ray casts.
// Each physics step it pushes teleported transforms to their bodies, steps the
// simulation, writes the bodies' poses back to their transforms, then hands
// the step's contact and trigger events to the components (never from inside
// the simulation, so handlers may change bodies freely).
class PhysicsWorld : public FrameService {
public:
    // Joins the world as a frame service and sets its fixed step to
    // physicsStepSeconds.
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The physics service of a world, or null.
    static PhysicsWorld* Of(const World& world);

    // Metres per second squared.
    glm::vec2 gravity() const;
    void SetGravity(glm::vec2 g);

    // Whether colliders on layers a and b collide (symmetric). All pairs do
    // by default; a change applies to colliders built afterwards. Box2D's
    // filter has 16 bits: layers 0 .. 15 collide, ray casts see all 32.
    void SetLayersCollide(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const;
    uint32_t CollisionMask(int layer) const { return masks_[static_cast<size_t>(layer & 31)]; }

    // The closest non-trigger collider on a layer in layerMask along the ray.
    RaycastHit Raycast(glm::vec2 origin, glm::vec2 direction, float distance, uint32_t layerMask = kAllLayers) const;

    b2World& simulation() { return *b2_; }
    // Bodies in the simulation, own static bodies of colliders included.
    int bodyCount() const;
    World& world() { return world_; }

    void StepPhysics(World& world, float dt) override;
    void OnEntityRemoved(Entity& entity) override;

    // Used by Body and Collider.
    void Register(Body& body);
    void Unregister(Body& body);
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    // Colliders on a body that is going let go of their fixtures first.
    void DetachColliders(Body& body);
    // A collider's fixture is about to go (and again once it went): forget
    // its pending events. Its contacts end without an event on either side.
    void ForgetFixture(const b2Fixture* fixture, const Collider& collider);
    // The transform of a body or collider changed after its last sync.
    void ListChanged(Body& body);
    void ListChanged(Collider& collider);
    // Steps taken so far.
    uint64_t stepsTaken() const { return steps_; }
    // A body was created or changed type.
    void BodiesChanged() { movingStale_ = true; }

private:
    class Listener;
    enum class EventKind : uint8_t { Begin, Stay, End, TriggerEnter, TriggerExit };
    struct Event {
        EventKind kind;
        Collider* a;
        Collider* b;
        glm::vec2 points[2];
        int pointCount;
        glm::vec2 normal;  // from a towards b
    };

    void PushTeleports();
    void PullPoses();
    void RefreshMoving();
    void CollectEvents();
    void Deliver(const Event& e);
    void RecordEnd(b2Contact* contact);

    World& world_;
    std::unique_ptr<b2World> b2_;
    std::unique_ptr<Listener> listener_;
    std::array<uint32_t, 32> masks_;
    // Both in the order they came, which is the order they are synced in.
    std::vector<Body*> bodies_;
    std::vector<Collider*> colliders_;
    uint64_t nextOrder_ = 0;
    // Those whose transform changed since their last sync: only they can
    // have been teleported. Room for all of them is kept, so listing never
    // allocates.
    std::vector<Body*> changedBodies_;
    std::vector<Collider*> changedColliders_;
    // The bodies that can move, in the order of bodies_, with what the
    // write-back reads at hand, so that it touches of the Body only the
    // line it writes.
    struct Moving {
        Body* body;
        b2Body* handle;
        Transform* transform;
        bool freezeRotation;
    };
    std::vector<Moving> moving_;
    uint64_t steps_ = 0;
    bool movingStale_ = false;
    std::vector<b2Contact*> begun_;
    std::vector<Event> ended_;  // copied at once: the contact may be gone by delivery
    std::vector<Event> events_;
};

}  // namespace kiln
