#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace kiln {

class Entity;
class Transform;

enum class Space { Local, World };

// Something that mirrors a transform elsewhere (a physics body) and would
// rather hear of a change than look at every transform it mirrors: it is told
// when the transform's change flag goes up, and of every move while it is up
// (a turn alone is told only when it raises the flag).
class TransformWatch {
public:
    TransformWatch(const TransformWatch&) = delete;
    TransformWatch& operator=(const TransformWatch&) = delete;
    Transform* watched() const { return watched_; }

protected:
    TransformWatch() = default;
    ~TransformWatch();
    // moved: the world position or scale may have changed, not only the turn.
    virtual void OnTransformChanged(bool moved) = 0;
    // A watch that has nothing to do for a turn alone (a body that keeps its
    // own rotation) says so: it is then told of moves only, and a transform
    // none of whose watches hear turns tells nobody of them.
    void HearTurns(bool on);

private:
    friend class Transform;
    Transform* watched_ = nullptr;
    TransformWatch* next_ = nullptr;  // the next watch of the same transform
    bool hearsTurns_ = true;
};

// Position, rotation and scale of an entity relative to its parent, with the
// world values derived on demand. Axes follow the usual right-handed set:
// right = +x, up = +y, forward = +z; the 2D game plane is z = 0 and cameras
// look along +z onto it. Angles are degrees where an operation takes one.
class Transform {
public:
    explicit Transform(Entity& owner) : owner_(owner) {}
    ~Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Entity& entity() const { return owner_; }

    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void SetLocalPosition(const glm::vec3& p) {
        localPosition_ = p;
        MarkChanged();
    }
    void SetLocalRotation(const glm::quat& q);
    void SetLocalScale(const glm::vec3& s) {
        localScale_ = s;
        MarkChanged();
    }

    // A root's answer without a call: most asks are of racers and cameras at the top.
    glm::vec3 position() const { return parent_ ? PositionUnderParent() : localPosition_; }
    glm::quat rotation() const { return parent_ ? RotationUnderParent() : localRotation_; }
    // World scale ignoring any shear from rotated, non-uniformly scaled parents.
    glm::vec3 lossyScale() const;
    void SetPosition(const glm::vec3& p);
    void SetRotation(const glm::quat& q);
    // Rotation about z in degrees, for 2D code.
    float angleZ() const;
    void SetAngleZ(float degrees);

    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }

    // Turns forward towards target, keeping up as close to upHint as possible.
    // When target lies along upHint the roll keeps the current right axis.
    void LookAt(const glm::vec3& target, const glm::vec3& upHint = glm::vec3(0, 1, 0));
    void Rotate(const glm::vec3& axis, float degrees, Space space = Space::Local);
    void Translate(const glm::vec3& delta, Space space = Space::World);

    glm::mat4 localToWorld() const;
    glm::mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const { return rotation() * d; }

    Transform* parent() const { return parent_; }
    // keepWorld true keeps the world position, rotation and scale.
    void SetParent(Transform* parent, bool keepWorld = true);
    const std::vector<Transform*>& children() const { return children_; }
    size_t childCount() const { return children_.size(); }
    // Room for children that join during play (a crown on the leader).
    void ReserveChildren(size_t n) { children_.reserve(n); }
    Transform* child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    Transform* Find(std::string_view childName) const;
    bool IsChildOf(const Transform& other) const;

    // Raised by every change of this transform or of an ancestor; services
    // that mirror transforms (physics bodies) clear it after they synced.
    bool hasChanged() const { return hasChanged_ || AncestorChangedSince(clearedAt_); }
    void ClearChanged() {
        hasChanged_ = false;
        clearedAt_ = clock_;
    }
    // A watch hears when the flag goes up; one already up is told at once
    // (as a move). A watch follows one transform at a time.
    void Watch(TransformWatch& watch);
    void Unwatch(TransformWatch& watch);
    // For the mirror itself, writing back what it mirrors (a body's pose
    // after a step): the flag ends down and the watches are not told, as the
    // mirror already agrees. Children are marked as usual.
    void SetPositionFromMirror(const glm::vec3& p);
    void SetAngleZFromMirror(float degrees);

    // Counts changes of the world position and scale: own position or scale,
    // or anything of an ancestor (a turn of the entity itself leaves both).
    // Mirrors keep what they derived while it stays the same.
    uint64_t placementVersion() const;

private:
    friend class World;
    friend class TransformWatch;
    // moved: the world position or scale may have changed, not only the turn.
    // Most writes land on transforms with no watch at or below them (a
    // cloud, a racer's graphic): those are only stamped.
    void MarkChanged(bool moved = true) {
        const uint64_t at = ++clock_;
        if (watchedBelow_) {
            MarkChangedAt(moved, at);
            return;
        }
        hasChanged_ = true;
        changedAt_ = at;
        if (moved) movedAt_ = at;
    }
    // One transform of a change's cascade, stamped at.
    [[gnu::noinline]] void MarkChangedAt(bool moved, uint64_t at);
    [[gnu::noinline]] void TellWatches(bool moved);
    void RefreshTurnsHeard();
    bool AncestorChangedSince(uint64_t since) const;
    glm::vec3 PositionUnderParent() const;
    glm::quat RotationUnderParent() const;
    // This transform and its ancestors have (or once had) a watch below.
    void NoteWatchedBelow();
    // Runs write with this transform's own watches set aside, and leaves the flag down.
    template <class Write>
    void WriteFromMirror(Write write);

    Entity& owner_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    // A change reaches the transforms that have a watch at or below them at
    // once; the others read it from their ancestors' stamps when asked, so a
    // moving parent does not walk a tree of sprites nobody mirrors. Stamps
    // count changes across all transforms.
    static inline uint64_t clock_ = 0;
    uint64_t changedAt_ = 0;    // this transform's last change or visit of a cascade
    uint64_t movedAt_ = 0;      // the same, leaving out turns of its own
    uint64_t clearedAt_ = 0;    // the last ClearChanged
    TransformWatch* watches_ = nullptr;
    bool hasChanged_ = false;
    bool turnsHeard_ = false;  // some watch of its own hears turns
    // Never lowered: a watch once below keeps the cascade coming this way.
    bool watchedBelow_ = false;
    // Some child has (or once had) a watch at or below it: without one a
    // cascade need not read its children (a racer's graphics), each a cache
    // line of its own. Never lowered either.
    bool childWatchedBelow_ = false;
};

}  // namespace kiln
