/*
 * Keeps a tree of local placements and derives world values by walking up the parents on each ask.
 * A write takes a stamp from one shared counter, and only branches that lead to a watch are then
 * walked downwards; elsewhere a change above is found by comparing stamps when someone asks.
 * Watches form a linked list on the transform they follow, and the destructor of either side
 * undoes the link. World setters convert into the parent's space and go through the local setters,
 * so their writes end in MarkChanged too.
 */
#include "core/transform.h"

#include <algorithm>
#include <string_view>

#include <glm/gtc/matrix_transform.hpp>

#include "core/entity.h"

namespace kiln {

TransformWatch::~TransformWatch() {
    if (watched_) watched_->Unwatch(*this);
}

void TransformWatch::HearTurns(bool on) {
    if (hearsTurns_ == on) return;
    hearsTurns_ = on;
    if (watched_) watched_->RefreshTurnsHeard();
}

void Transform::RefreshTurnsHeard() {
    turnsHeard_ = false;
    for (const TransformWatch* w = watches_; w; w = w->next_) turnsHeard_ = turnsHeard_ || w->hearsTurns_;
}

Transform::~Transform() {
    for (TransformWatch* w = watches_; w;) {
        // Read before the link is cleared, as the walk goes on from it.
        TransformWatch* next = w->next_;
        w->watched_ = nullptr;
        w->next_ = nullptr;
        w = next;
    }
}

void Transform::Watch(TransformWatch& watch) {
    if (watch.watched_ == this) return;
    if (watch.watched_) watch.watched_->Unwatch(watch);
    watch.watched_ = this;
    watch.next_ = watches_;
    watches_ = &watch;
    turnsHeard_ = turnsHeard_ || watch.hearsTurns_;
    NoteWatchedBelow();
    // From now on every change reaches this transform: its own flag tells.
    hasChanged_ = hasChanged();
    if (hasChanged_) watch.OnTransformChanged(true);
}

void Transform::Unwatch(TransformWatch& watch) {
    if (watch.watched_ != this) return;
    // link points at the pointer that leads to the current watch, so taking out the head and
    // taking out a later one are the same write.
    for (TransformWatch** link = &watches_; *link; link = &(*link)->next_) {
        if (*link == &watch) {
            *link = watch.next_;
            break;
        }
    }
    watch.watched_ = nullptr;
    watch.next_ = nullptr;
    RefreshTurnsHeard();
}

// Its own watches are set aside meanwhile; the children's are told.
template <class Write>
void Transform::WriteFromMirror(Write write) {
    // An empty list silences this transform's own watches while the cascade still reaches watched
    // children. write must not add or drop a watch here, since the saved head is put back as it
    // was.
    TransformWatch* const watches = watches_;
    watches_ = nullptr;
    write();
    watches_ = watches;
    ClearChanged();
}

void Transform::SetPositionFromMirror(const glm::vec3& p) {
    WriteFromMirror([&] { SetPosition(p); });
}

void Transform::SetAngleZFromMirror(float degrees) {
    WriteFromMirror([&] { SetAngleZ(degrees); });
}

void Transform::TellWatches(bool moved) {
    for (TransformWatch* w = watches_; w; w = w->next_) {
        if (moved || w->hearsTurns_) w->OnTransformChanged(moved);
    }
}

void Transform::NoteWatchedBelow() {
    // Stops at the first ancestor already marked: marking runs up to the root and SetParent
    // carries it to a new parent, so those above are marked too.
    for (Transform* t = this; t && !t->watchedBelow_; t = t->parent_) {
        t->watchedBelow_ = true;
        if (t->parent_) t->parent_->childWatchedBelow_ = true;
    }
}

bool Transform::AncestorChangedSince(uint64_t since) const {
    for (const Transform* p = parent_; p; p = p->parent_) {
        if (p->changedAt_ > since) return true;
    }
    return false;
}

uint64_t Transform::placementVersion() const {
    // A turn of its own leaves movedAt_ alone, but a turn of an ancestor swings this transform
    // around it, so ancestors count with changedAt_. With movedAt_ 5, its own changedAt_ 9 and a
    // parent changed at 7, the result is 7.
    uint64_t version = movedAt_;
    for (const Transform* p = parent_; p; p = p->parent_) version = std::max(version, p->changedAt_);
    return version;
}

// Kept out of line (its recursion too): inlined into itself it saves and
// restores a dozen registers on every call, most of which have no children.
void Transform::MarkChangedAt(bool moved, uint64_t at) {
    // A watched transform is reached by every change above it, so its own
    // flag is the whole story.
    if (watches_ && (moved || (!hasChanged_ && turnsHeard_))) TellWatches(moved);
    // Raised only after the test above, which needs the flag from before this change to tell a
    // first turn from a repeated one.
    hasChanged_ = true;
    changedAt_ = at;
    if (moved) movedAt_ = at;
    // A turn here moves and turns every child.
    if (!childWatchedBelow_) return;
    for (Transform* c : children_) {
        if (c->watchedBelow_) c->MarkChangedAt(true, at);
    }
}

void Transform::SetLocalRotation(const glm::quat& q) {
    localRotation_ = glm::normalize(q);
    MarkChanged(false);
}

glm::mat4 Transform::localToWorld() const {
    // Applied right to left: scale, turn, move, then the parents' matrices.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                  glm::scale(glm::mat4(1.0f), localScale_);
    return parent_ ? parent_->localToWorld() * m : m;
}

glm::vec3 Transform::PositionUnderParent() const {
    return glm::vec3(parent_->localToWorld() * glm::vec4(localPosition_, 1.0f));
}

glm::quat Transform::RotationUnderParent() const { return parent_->rotation() * localRotation_; }

glm::vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const glm::vec3& p) {
    SetLocalPosition(parent_ ? glm::vec3(parent_->worldToLocal() * glm::vec4(p, 1.0f)) : p);
}

void Transform::SetRotation(const glm::quat& q) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

float Transform::angleZ() const {
    // Read off the world right axis, so the result lies between -180 and 180: an angle set as 270
    // reads back as -90.
    glm::vec3 r = right();
    return glm::degrees(std::atan2(r.y, r.x));
}

void Transform::SetAngleZ(float degrees) {
    // Replaces the whole world rotation, so a tilt about x or y is lost.
    SetRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)));
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& upHint) {
    glm::vec3 f = target - position();
    // A target at the transform's own position gives no direction; the rotation stays as it was.
    if (glm::dot(f, f) < 1e-12f) return;
    f = glm::normalize(f);
    glm::vec3 r = glm::cross(upHint, f);
    if (glm::dot(r, r) < 1e-10f) {
        // Looking along the hint: keep the current right axis, made square to f.
        r = right() - f * glm::dot(right(), f);
        // The right axis lay along f as well and nothing of it was left, so world z takes its
        // place.
        if (glm::dot(r, r) < 1e-10f) r = glm::cross(glm::vec3(0, 0, 1), f);
    }
    r = glm::normalize(r);
    glm::vec3 u = glm::cross(f, r);
    glm::mat3 basis(r, u, f);
    SetRotation(glm::quat_cast(basis));
}

void Transform::Rotate(const glm::vec3& axis, float degrees, Space space) {
    glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    if (space == Space::Local) {
        // On the right the turn acts about the object's own axes; on the left, as below, about the
        // world's.
        SetLocalRotation(localRotation_ * q);
    } else {
        SetRotation(q * rotation());
    }
}

void Transform::Translate(const glm::vec3& delta, Space space) {
    SetPosition(position() + (space == Space::Local ? rotation() * delta : delta));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorld() * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(worldToLocal() * glm::vec4(p, 1.0f));
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
    // The last test keeps the tree free of cycles, without which the walks up the parents would
    // not end.
    if (parent == parent_ || parent == this || (parent && parent->IsChildOf(*this))) return;
    // Read before the parent changes, since these are derived through it.
    glm::vec3 wp = position();
    glm::quat wr = rotation();
    glm::vec3 ws = lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (watchedBelow_ && parent_) {
        parent_->childWatchedBelow_ = true;
        parent_->NoteWatchedBelow();
    }
    if (keepWorld) {
        SetPosition(wp);
        SetRotation(wr);
        glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        // Per axis, the size is divided by the parent's, held off zero, and the sign is applied
        // apart. World 6 under a parent scale of -2 gives 6 / 2 * -1 = -3; a parent scale of 0
        // counts as positive through the 1e-30.
        SetLocalScale(ws / glm::max(glm::abs(ps), glm::vec3(1e-12f)) * glm::sign(ps + glm::vec3(1e-30f)));
    }
    // Needed without keepWorld, where no setter has marked the change of parent.
    MarkChanged();
    owner_.OnParentChanged();
}

Transform* Transform::Find(std::string_view childName) const {
    for (Transform* c : children_) {
        if (c->entity().name() == childName) return c;
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* p = parent_; p; p = p->parent_) {
        if (p == &other) return true;
    }
    return false;
}

}  // namespace kiln
