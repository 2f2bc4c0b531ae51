/*
 * Attaches components and keeps what is derived from them and from the parent: the hearer masks by
 * component index, and the active state passed down the tree. Destroying the entity marks its life
 * token dead.
 */
#include "core/entity.h"

#include <algorithm>

#include "core/world.h"

namespace kiln {

Entity::Entity(World& world, std::string name) : world_(world), transform_(*this), name_(std::move(name)) {}

Entity::~Entity() { life_->alive = false; }

void Entity::Attach(std::unique_ptr<Component> c) {
    c->entity_ = this;
    c->world_ = &world_;
    c->transform_ = &transform_;
    Component& ref = *c;
    // Room for three costs what room for one does (the heap's smallest
    // block) and spares most entities the list's regrowth.
    if (components_.capacity() == 0) components_.reserve(3);
    // Must run before push_back, while size() is still the index the component is about to get.
    NoteHearer(components_.size(), ref);
    components_.push_back(std::move(c));
    world_.OnComponentAttached(ref);
}

void Entity::NoteHearer(size_t index, const Component& c) {
    // Index 3 sets bit 3; indexes 31 and 40 share bit 31, which makes NextHearer scan from there.
    const uint32_t bit = 1u << std::min(index, kSpilledHearers);
    if (c.hooks_ & Component::kContactHook) contactHearers_ |= bit;
    if (c.hooks_ & Component::kTriggerHook) triggerHearers_ |= bit;
}

void Entity::RefreshHearers() {
    contactHearers_ = triggerHearers_ = 0;
    for (size_t i = 0; i < components_.size(); ++i) NoteHearer(i, *components_[i]);
}

void Entity::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive();
}

void Entity::OnParentChanged() { RefreshActive(); }

void Entity::RefreshActive() {
    const Transform* p = transform_.parent();
    // Reads the parent's cached flag, so an entity must store its own new state before the walk
    // reaches its children.
    bool now = activeSelf_ && (!p || p->entity().activeInHierarchy_);
    // Ends the walk where nothing changes: a child switched off itself stays inactive when its
    // parent is activated, and its subtree is skipped.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Index loops: hooks may add components or children.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        // A component not yet created goes through the world's attach path again; the others just
        // recompute their live state.
        if (now && !c.created_) {
            world_.OnComponentAttached(c);
        } else {
            c.RefreshLive();
        }
        if (!now) world_.routines().StopOwner(&c);
    }
    for (size_t i = 0; i < transform_.children().size(); ++i) transform_.children()[i]->entity().RefreshActive();
}

}  // namespace kiln
