#pragma once
// Components and their lifecycle. The world calls the hooks of a component
// only while its entity is active in the hierarchy and (for all but
// OnCreate/OnDestroyed) the component is enabled:
//
//   OnCreate      once, when the component first finds its entity active
//                 (after the whole template or scene it belongs to is built)
//   OnEnable      after OnCreate, and whenever it becomes enabled and active
//   OnFirstFrame  once, before its first OnFrame (loop step 3)
//   OnPhysicsStep every physics step (loop step 2), then contact and trigger
//                 hooks of that step
//   OnFrame       every frame (loop step 4)
//   OnAfterFrame  every frame after all OnFrame calls (loop step 5)
//   OnDisable     when it stops being enabled and active, and before removal
//   OnDestroyed   once, when it is removed at the end of the frame
//   OnAppPaused   when the app loses (true) or regains (false) the focus
//
// Creation hooks of a tree run parent first, components in the order added.
// Destroying is deferred: hooks stop at once, the object is removed at the end
// of the frame and weak references read empty afterwards.
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>

#include "core/contact.h"
#include "core/weak_ref.h"
#include "routine/routine.h"
#include "routine/routine_scheduler.h"

namespace kiln {

class Entity;
class Transform;
class World;

// A call of a component's own no-argument method, kept by value: a delayed
// call by name reaches the heap neither when scheduled nor when run.
struct MemberCall {
    void (*invoke)(Component& owner, const MemberCall& call) = nullptr;
    alignas(void*) unsigned char method[2 * sizeof(void*)] = {};

    template <class T>
    static MemberCall Of(void (T::*fn)()) {
        static_assert(sizeof fn <= sizeof(MemberCall::method));
        MemberCall call;
        std::memcpy(call.method, &fn, sizeof fn);
        call.invoke = [](Component& owner, const MemberCall& c) {
            void (T::*f)();
            std::memcpy(&f, c.method, sizeof f);
            (static_cast<T&>(owner).*f)();
        };
        return call;
    }
};

class Component {
public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Entity& entity() const { return *entity_; }
    Transform& transform() const { return *transform_; }
    World& world() const { return *world_; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const { return live_; }
    // The class overrides a contact (begin/stay/end) or a trigger hook.
    bool hearsContacts() const { return (hooks_ & kContactHook) != 0; }
    bool hearsTriggers() const { return (hooks_ & kTriggerHook) != 0; }
    bool destroyed() const { return destroyRequested_; }

    template <class T>
    Weak<T> weak() {
        return Weak<T>(static_cast<T*>(this), life_);
    }

    // Timed sequences owned by this component: they stop when it is
    // destroyed or its entity is deactivated.
    RoutineId StartRoutine(Routine routine);
    // A routine that only ever waits for physics steps, given as its body:
    // Fn runs after every everySteps-th physics step, at the place in the
    // resume order that a routine started now would have, for as long as it
    // returns true. Stopped and counted as a routine; nothing to resume.
    template <auto Fn>
    RoutineId StartStepCheck(uint32_t everySteps = 1) {
        using T = typename MemberClass<decltype(Fn)>::type;
        return StartStepCheckOf(
            [](const void* owner) {
                return (static_cast<T*>(const_cast<Component*>(static_cast<const Component*>(owner)))->*Fn)();
            },
            everySteps);
    }
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // Runs fn once after delay seconds of game time. A newer call does not
    // cancel a pending one.
    template <class T>
    void CallLater(void (T::*fn)(), float delay) {
        ScheduleMember(MemberCall::Of(fn), delay, -1.0f);
    }
    // Runs fn after delay, then every interval seconds of game time.
    template <class T>
    void CallRepeating(void (T::*fn)(), float delay, float interval) {
        ScheduleMember(MemberCall::Of(fn), delay, interval);
    }
    void CancelCalls();
    bool HasPendingCalls() const;

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnFirstFrame() {}
    virtual void OnFrame() {}
    virtual void OnAfterFrame() {}
    virtual void OnPhysicsStep() {}
    virtual void OnContactBegin(const Contact&) {}
    virtual void OnContactStay(const Contact&) {}
    virtual void OnContactEnd(const Contact&) {}
    virtual void OnTriggerEnter(const TriggerContact&) {}
    virtual void OnTriggerExit(const TriggerContact&) {}
    virtual void OnDisable() {}
    virtual void OnDestroyed() {}
    virtual void OnAppPaused(bool) {}

protected:
    Component() = default;
    // Its every-frame and after-every-frame hooks have nothing more to do
    // (a coin's spin in a world nothing draws): the loop calls them no more.
    void LeaveFrameLoop();

private:
    friend class Entity;
    friend class World;

    // Which per-frame hooks the concrete class overrides, so the loop only
    // visits components that have work in that step.
    enum HookBits : uint8_t {
        kFrameHook = 1,
        kAfterFrameHook = 2,
        kPhysicsHook = 4,
        // Contact and trigger hooks: a contact is told only to components
        // (and entities) that hear it.
        kContactHook = 8,
        kTriggerHook = 16
    };
    template <class T>
    static constexpr uint8_t HooksOf() {
        using ContactHook = void (Component::*)(const Contact&);
        using TriggerHook = void (Component::*)(const TriggerContact&);
        uint8_t bits = 0;
        if constexpr (!std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>) bits |= kFrameHook;
        if constexpr (!std::is_same_v<decltype(&T::OnAfterFrame), void (Component::*)()>) bits |= kAfterFrameHook;
        if constexpr (!std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>) bits |= kPhysicsHook;
        if constexpr (!std::is_same_v<decltype(&T::OnContactBegin), ContactHook> ||
                      !std::is_same_v<decltype(&T::OnContactStay), ContactHook> ||
                      !std::is_same_v<decltype(&T::OnContactEnd), ContactHook>) {
            bits |= kContactHook;
        }
        if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), TriggerHook> ||
                      !std::is_same_v<decltype(&T::OnTriggerExit), TriggerHook>) {
            bits |= kTriggerHook;
        }
        return bits;
    }

    template <class M>
    struct MemberClass;
    template <class R, class C>
    struct MemberClass<R C::*> {
        using type = C;
    };
    RoutineId StartStepCheckOf(RoutineScheduler::StepCheck check, uint32_t everySteps);
    void ScheduleCall(std::function<void()> fn, float delay, float interval);
    void ScheduleMember(const MemberCall& call, float delay, float interval);
    void RefreshLive();

    Entity* entity_ = nullptr;
    // Cached: hooks reach the world and their transform every frame.
    World* world_ = nullptr;
    Transform* transform_ = nullptr;
    std::shared_ptr<LifeToken> life_ = NewLifeToken();
    uint8_t hooks_ = 0;
    bool enabled_ = true;
    bool live_ = false;  // enabled, entity active in hierarchy, not destroyed
    bool created_ = false;
    bool firstFrameDone_ = false;
    bool firstFrameQueued_ = false;
    bool destroyRequested_ = false;
};

}  // namespace kiln
