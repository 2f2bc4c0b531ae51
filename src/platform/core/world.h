#pragma once
// The world: every loaded entity, the scenes, and the frame loop. One frame
// (Step) runs, in this order:
//   1. input is polled (frame services)
//   2. physics steps at the fixed step while game time is owed: every-
//      physics-step hooks, world step and contact events (frame services),
//      then routines waiting for a physics step
//   3. first-frame hooks of components that have not had theirs
//   4. every-frame hooks, then routines waiting for the next frame, seconds,
//      real seconds or a condition, then delayed calls
//   5. after-every-frame hooks
//   6. render (frame services)
//   7. routines waiting for the end of the frame
//   8. destroyed objects are removed; a requested scene load happens
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/component.h"
#include "core/entity.h"
#include "core/frame_service.h"
#include "core/random.h"
#include "routine/routine_scheduler.h"
#include "time/frame_time.h"

namespace kiln {

// A template builds an entity tree and returns its root.
using Template = std::function<Entity&(World&)>;
// A scene builder creates the entities of a scene.
using SceneBuilder = std::function<void(World&)>;

// An asynchronous scene load: it completes at the end of a frame once
// allowActivation is true.
struct SceneLoad {
    std::string scene;
    bool allowActivation = true;
    bool isDone = false;
    float progress = 0.0f;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The most recently constructed world still alive: the game's session
    // objects reach the running world through it.
    static World* Current();

    FrameTime& time() { return time_; }
    const FrameTime& time() const { return time_; }
    RoutineScheduler& routines() { return routines_; }
    Random& random() { return random_; }

    // --- objects ---
    Entity& Create(std::string name = "Entity", Transform* parent = nullptr);
    // Builds the template; creation hooks of the whole tree run after it is built.
    Entity& Spawn(const Template& tmpl, Transform* parent = nullptr);
    void Destroy(Entity& entity);
    void Destroy(Component& component);
    // The entity (a root) and its children survive scene loads.
    void KeepAcrossScenes(Entity& entity);
    // While a build scope is open, creation hooks wait until it closes.
    void BeginBuild() { ++buildDepth_; }
    void EndBuild();

    template <class T>
    T* Find(bool includeInactive = false) const {
        for (const auto& e : entities_) {
            if (e->destroyRequested_ || (!includeInactive && !e->activeInHierarchy_)) continue;
            if (T* t = e->Get<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindAll(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& e : entities_) {
            if (e->destroyRequested_ || (!includeInactive && !e->activeInHierarchy_)) continue;
            e->GetAll<T>(out);
        }
        return out;
    }
    Entity* FindWithTag(std::string_view tag) const;
    std::vector<Entity*> FindAllWithTag(std::string_view tag) const;
    Entity* FindByName(std::string_view name) const;
    size_t entityCount() const { return entities_.size(); }

    // --- scenes ---
    void RegisterScene(std::string name, SceneBuilder builder);
    bool HasScene(std::string_view name) const;
    // Replaces every loaded scene at the end of this frame; persistent objects stay.
    // An unknown name logs an error and loads nothing.
    void LoadScene(std::string_view name);
    std::shared_ptr<SceneLoad> LoadSceneAsync(std::string_view name);
    // Loads a scene now (between frames: start-up and tests).
    void LoadSceneNow(std::string_view name);
    const std::string& activeScene() const { return activeScene_; }
    // A load is asked for and has not happened yet (an asynchronous one
    // also while its activation is held back): objects made now would go
    // with the scene they are made in.
    bool sceneLoadPending() const { return !pendingScene_.empty() || pendingAsync_ != nullptr; }

    // --- loop ---
    void AddService(FrameService& service);
    void RemoveService(FrameService& service);
    // One frame of realSeconds wall time.
    void Step(double realSeconds);
    void RunFor(double seconds, double frameSeconds = 1.0 / 60.0);
    // Steps frames until done() holds or maxSeconds of real time have passed.
    bool RunUntil(const std::function<bool()>& done, double maxSeconds, double frameSeconds = 1.0 / 60.0);
    void SetAppPaused(bool paused);
    bool appPaused() const { return appPaused_; }
    // Ends the program's loop at the end of the frame.
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // Nothing will draw this world (a headless run without a renderer): work
    // done only for the eye may be left out. Off unless a run says so.
    void SetUnseen(bool unseen) { unseen_ = unseen; }
    bool unseen() const { return unseen_; }

    // --- used by Entity and Component ---
    void ScheduleCall(Component* owner, std::function<void()> fn, float delay, float interval);
    void ScheduleMember(Component* owner, const MemberCall& call, float delay, float interval);
    void CancelCalls(const Component* owner);
    bool HasPendingCalls(const Component* owner) const;
    void OnComponentAttached(Component& c);
    void OnLiveChanged(Component& c, bool wasLive);
    void DropFromFrameLoop(const Component& c);

private:
    struct DelayedCall {
        Component* owner;
        // A method of the owner, or else fn.
        MemberCall member;
        std::function<void()> fn;
        double at;
        float interval;  // < 0: once
        bool cancelled;
    };

    void RunPhysicsStep(float dt);
    void RunFirstFrames();
    void RunDelayedCalls();
    void NoteCallAt(double at);
    void RemoveDestroyed();
    void MarkDestroyed(Entity& e);
    // Which of the hook lists a component being destroyed may sit in: only
    // those are compacted at the end of the frame.
    void NoteListsOf(const Component& c);
    void PerformSceneLoad(const std::string& name);
    void FlushCreation();

    FrameTime time_;
    RoutineScheduler routines_;
    Random random_;
    std::vector<std::unique_ptr<Entity>> entities_;
    std::vector<FrameService*> services_;

    std::vector<Component*> firstFrame_;
    // Something in firstFrame_ may be ready for its first frame: a component
    // was queued or came alive. Otherwise the queue holds only inactive ones
    // (hidden panels) and the frame skips it.
    bool firstFrameReady_ = false;
    // A component and its class's own OnFrame (OnAfterFrame), called with it.
    struct FrameHook {
        Component* component;
        void (*call)(Component*);
    };
    std::vector<FrameHook> frameHooks_;
    std::vector<FrameHook> afterFrameHooks_;
    std::vector<Component*> physicsHooks_;
    std::vector<Component*> awaitingCreate_;
    std::vector<DelayedCall> calls_;
    // No call is due before this (it may be earlier than the earliest one).
    double nextCallAt_ = std::numeric_limits<double>::infinity();
    // Kept between frames, so that removing does not allocate: entities
    // destroyed since the last removal, the batch being removed, and entities
    // that lost single components.
    std::vector<Entity*> doomed_;
    std::vector<Entity*> removing_;
    std::vector<Entity*> thinned_;
    uint8_t dirtyLists_ = 0;

    std::map<std::string, SceneBuilder, std::less<>> scenes_;
    std::string activeScene_;
    std::string pendingScene_;
    std::shared_ptr<SceneLoad> pendingAsync_;

    double physicsOwed_ = 0.0;
    uint64_t nextEntityId_ = 1;
    int buildDepth_ = 0;
    bool anyDestroyed_ = false;
    bool appPaused_ = false;
    bool quitRequested_ = false;
    bool unseen_ = false;
    World* previousCurrent_ = nullptr;
};

}  // namespace kiln
