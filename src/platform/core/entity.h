#pragma once
#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "core/component.h"
#include "core/transform.h"
#include "core/weak_ref.h"

namespace kiln {

class World;

// A scene object: a name, a tag, a layer, an active flag, a transform and the
// components attached to it. Entities are created and owned by the World.
class Entity {
public:
    Entity(World& world, std::string name);
    ~Entity();
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    World& world() const { return world_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool HasTag(std::string_view tag) const { return tag_ == tag; }
    // Physics layer, 0 .. 31.
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    bool destroyed() const { return destroyRequested_; }
    bool persistent() const { return persistent_; }
    uint64_t id() const { return id_; }
    Weak<Entity> weak() const { return Weak<Entity>(const_cast<Entity*>(this), life_); }

    template <class T, class... Args>
    T& Add(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& c = *owned;
        owned->hooks_ = Component::HooksOf<T>();
        componentHooks_ |= owned->hooks_;
        Attach(std::move(owned));
        return c;
    }

    template <class T>
    T* Get() const {
        for (const auto& c : components_) {
            if (c->destroyRequested_) continue;
            if (auto* t = As<T>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    void GetAll(std::vector<T*>& out) const {
        for (const auto& c : components_) {
            if (c->destroyRequested_) continue;
            if (auto* t = As<T>(c.get())) out.push_back(t);
        }
    }
    // A final type is known by its type record alone: one comparison, where
    // a cast walks the class tree of every component a search passes.
    template <class T>
    static T* As(Component* c) {
        if constexpr (std::is_final_v<T>) {
            return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
        } else {
            return dynamic_cast<T*>(c);
        }
    }
    // This entity first, then its descendants depth first.
    template <class T>
    T* GetInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = Get<T>()) return t;
        for (Transform* c : transform_.children()) {
            if (T* t = c->entity().template GetInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    void GetAllInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        GetAll<T>(out);
        for (Transform* c : transform_.children()) c->entity().template GetAllInChildren<T>(out, includeInactive);
    }
    // This entity first, then its ancestors.
    template <class T>
    T* GetInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent()) {
            if (T* found = t->entity().template Get<T>()) return found;
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Some component ever added here hears contacts or triggers: the others
    // need not be told (a removed one only costs a look).
    bool hearsContacts() const { return (componentHooks_ & Component::kContactHook) != 0; }
    bool hearsTriggers() const { return (componentHooks_ & Component::kTriggerHook) != 0; }
    // The index of the first component at or after from whose class hears
    // contacts (triggers), or components().size(): delivery visits the
    // listeners without reading every other component of a busy entity.
    size_t NextContactHearer(size_t from) const { return NextHearer(contactHearers_, Component::kContactHook, from); }
    size_t NextTriggerHearer(size_t from) const { return NextHearer(triggerHearers_, Component::kTriggerHook, from); }

private:
    friend class World;
    friend class Transform;

    void Attach(std::unique_ptr<Component> c);
    // The component at index hears contacts or triggers: its bit goes up.
    void NoteHearer(size_t index, const Component& c);
    // After components left the list: their places moved.
    void RefreshHearers();
    size_t NextHearer(uint32_t hearers, uint8_t hook, size_t from) const {
        if (from < kSpilledHearers) {
            const uint32_t ahead = hearers & ((1u << kSpilledHearers) - 1) & (~0u << from);
            if (ahead) return static_cast<size_t>(std::countr_zero(ahead));
            from = kSpilledHearers;
        }
        if (hearers >> kSpilledHearers) {
            for (; from < components_.size(); ++from) {
                if (components_[from]->hooks_ & hook) return from;
            }
        }
        return components_.size();
    }
    void OnParentChanged();
    void RefreshActive();

    World& world_;
    Transform transform_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    uint64_t id_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyRequested_ = false;
    bool persistent_ = false;
    uint8_t componentHooks_ = 0;  // the hook bits of every component added
    // Bit i: the component at index i hears contacts (triggers); the top bit
    // stands for any from index kSpilledHearers on, which are looked at one by one.
    static constexpr size_t kSpilledHearers = 31;
    uint32_t contactHearers_ = 0;
    uint32_t triggerHearers_ = 0;
    std::shared_ptr<LifeToken> life_ = NewLifeToken();
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace kiln
