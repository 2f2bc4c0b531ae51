/*
 * Owns the entities and runs the frame. Step takes input, runs the physics steps that are owed,
 * then first frames, frame hooks, routines, delayed calls and after-frame hooks, renders, and only
 * then removes what was destroyed and changes scene. Destroying and cancelling set flags and note
 * the lists concerned, because hooks run while those lists are being walked. A component passes
 * from the creation queue to the first-frame queue and from there into the lists of the hooks it
 * has. These lists hold plain pointers, so RemoveDestroyed clears them before it frees anything.
 */
#include "core/world.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "device/log.h"

namespace kiln {
namespace {
World* g_current = nullptr;
constexpr size_t kPrefetchAhead = 8;

// dirtyLists_ bits beside the hook bits.
constexpr uint8_t kFirstFrameList = 0x80;

// Ids are handed out upwards by Create, so this is the order of creation and also the order of
// entities_.
bool ById(const Entity* a, const Entity* b) { return a->id() < b->id(); }

// The component's own OnFrame (or OnAfterFrame), looked up once. The loop
// then calls it straight: a frame reads no virtual table (one line for each
// class, and the physics step pushes them out of the cache in between). GCC
// gives the address from a bound member pointer; with other compilers the
// call stays virtual.
template <void (Component::*Hook)()>
void (*CallOf(Component& c))(Component*) {
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
    return reinterpret_cast<void (*)(Component*)>(c.*Hook);
#pragma GCC diagnostic pop
#else
    (void)c;
    return [](Component* self) { (self->*Hook)(); };
#endif
}

Entity& RootOf(Entity& e) {
    Transform* t = &e.transform();
    while (t->parent()) t = t->parent();
    return t->entity();
}
}  // namespace

// The world that was current is remembered before this one takes its place, and the destructor
// puts it back; worlds can thus be nested as long as the inner one goes first.
World::World() : routines_(time_), previousCurrent_(g_current) {
    g_current = this;
    // Room for a race's worth, so that scheduling and removing do not grow them mid-race.
    calls_.reserve(256);
    doomed_.reserve(256);
    removing_.reserve(256);
    thinned_.reserve(256);
}

World::~World() {
    for (auto& e : entities_) {
        for (auto& c : e->components_) {
            // Routines stop before the component hears of its end, so none of its own is left to
            // resume afterwards.
            routines_.StopOwner(c.get());
            // A component whose OnCreate never ran is not told of its destruction either.
            if (c->created_) c->OnDestroyed();
            c->life_->alive = false;
        }
    }
    // Dropped while the entities still exist, as a scheduled function may hold references to them.
    calls_.clear();
    entities_.clear();
    if (g_current == this) g_current = previousCurrent_;
}

World* World::Current() { return g_current; }

// ---------------------------------------------------------------- objects

Entity& World::Create(std::string name, Transform* parent) {
    auto owned = std::make_unique<Entity>(*this, std::move(name));
    Entity& e = *owned;
    e.id_ = nextEntityId_++;
    entities_.push_back(std::move(owned));
    if (parent) e.transform().SetParent(parent, false);
    return e;
}

// The build bracket holds creation back until the whole template stands and hangs under its
// parent, so OnCreate can already look at siblings, children and parent. The local placement set
// by the template is kept.
Entity& World::Spawn(const Template& tmpl, Transform* parent) {
    BeginBuild();
    Entity& root = tmpl(*this);
    if (parent) root.transform().SetParent(parent, false);
    EndBuild();
    return root;
}

void World::EndBuild() {
    // A template may spawn others; only the outermost build flushes the queue.
    if (--buildDepth_ > 0) return;
    buildDepth_ = 0;
    FlushCreation();
}

void World::FlushCreation() {
    // Hooks may queue more components; they are created in this same pass.
    for (size_t i = 0; i < awaitingCreate_.size(); ++i) {
        Component* c = awaitingCreate_[i];
        // A component already created, destroyed meanwhile or on an inactive entity is passed
        // over, and the queue is emptied of it below all the same.
        if (c->created_ || c->destroyRequested_ || !c->entity_->activeInHierarchy()) continue;
        // Set before the hook: a component attached inside OnCreate starts a nested flush over
        // this same queue, which would otherwise create this one a second time.
        c->created_ = true;
        c->OnCreate();
        c->RefreshLive();
        if (!c->firstFrameQueued_) {
            c->firstFrameQueued_ = true;
            firstFrame_.push_back(c);
            firstFrameReady_ = true;
        }
    }
    awaitingCreate_.clear();
}

void World::OnComponentAttached(Component& c) {
    awaitingCreate_.push_back(&c);
    if (buildDepth_ == 0) FlushCreation();
}

void World::OnLiveChanged(Component& c, bool wasLive) {
    // RunFirstFrames lowers the flag and leaves sleepers in its queue, so one that wakes must
    // raise it again or its first frame would not come.
    if (c.live_ && c.firstFrameQueued_ && !c.firstFrameDone_) firstFrameReady_ = true;
    if (c.live_ && !wasLive) {
        c.OnEnable();
    } else if (!c.live_ && wasLive) {
        c.OnDisable();
    }
}

// Only marks: the entity, its components and its children stay in memory until RemoveDestroyed, so
// pointers held by the hooks now running still work for the rest of the frame.
void World::Destroy(Entity& entity) {
    if (entity.destroyRequested_) return;
    MarkDestroyed(entity);
}

// A component waits in firstFrame_ until its first frame is done and only then enters the hook
// lists, so these bits name just the lists that can hold it.
void World::NoteListsOf(const Component& c) {
    if (c.firstFrameQueued_ && !c.firstFrameDone_) dirtyLists_ |= kFirstFrameList;
    constexpr uint8_t kLoopHooks = Component::kFrameHook | Component::kAfterFrameHook | Component::kPhysicsHook;
    if (c.firstFrameDone_) dirtyLists_ = static_cast<uint8_t>(dirtyLists_ | (c.hooks_ & kLoopHooks));
}

void World::DropFromFrameLoop(const Component& c) {
    // The physics bit is left out, as only the frame and after-frame lists are filtered by hook
    // bits on removal.
    dirtyLists_ = static_cast<uint8_t>(dirtyLists_ | (c.hooks_ & (Component::kFrameHook | Component::kAfterFrameHook)));
    anyDestroyed_ = true;  // compacted at the end of the frame
}

void World::MarkDestroyed(Entity& e) {
    e.destroyRequested_ = true;
    anyDestroyed_ = true;
    doomed_.push_back(&e);
    for (size_t i = 0; i < e.components_.size(); ++i) {
        Component& c = *e.components_[i];
        if (c.destroyRequested_) continue;
        c.destroyRequested_ = true;
        NoteListsOf(c);
        c.RefreshLive();
        // From here on neither a routine nor a delayed call of the component runs, though its
        // memory remains.
        routines_.StopOwner(&c);
        CancelCalls(&c);
    }
    for (size_t i = 0; i < e.transform().children().size(); ++i) {
        Entity& child = e.transform().children()[i]->entity();
        // The test keeps a child destroyed earlier in the frame from entering doomed_ twice.
        if (!child.destroyRequested_) MarkDestroyed(child);
    }
}

void World::Destroy(Component& c) {
    if (c.destroyRequested_) return;
    c.destroyRequested_ = true;
    anyDestroyed_ = true;
    NoteListsOf(c);
    // An entity already on its way out takes its components along in the doomed batch. One
    // destroyed later in the frame is listed here all the same and is skipped during removal.
    if (!c.entity_->destroyRequested_) thinned_.push_back(c.entity_);
    c.RefreshLive();
    routines_.StopOwner(&c);
    CancelCalls(&c);
}

// The mark goes on the root, since a scene load asks the root of each entity; the whole tree is
// kept, not just this entity.
void World::KeepAcrossScenes(Entity& entity) { RootOf(entity).persistent_ = true; }

// Searches in order of creation, so among several matches the oldest wins. Inactive entities and
// those already destroyed are not found.
Entity* World::FindWithTag(std::string_view tag) const {
    for (const auto& e : entities_) {
        if (!e->destroyRequested_ && e->activeInHierarchy_ && e->tag_ == tag) return e.get();
    }
    return nullptr;
}

std::vector<Entity*> World::FindAllWithTag(std::string_view tag) const {
    std::vector<Entity*> out;
    for (const auto& e : entities_) {
        if (!e->destroyRequested_ && e->activeInHierarchy_ && e->tag_ == tag) out.push_back(e.get());
    }
    return out;
}

Entity* World::FindByName(std::string_view name) const {
    for (const auto& e : entities_) {
        if (!e->destroyRequested_ && e->activeInHierarchy_ && e->name_ == name) return e.get();
    }
    return nullptr;
}

// ---------------------------------------------------------------- removal

void World::RemoveDestroyed() {
    if (!anyDestroyed_) return;
    // Lowered before the OnDestroyed hooks run: what they destroy raises it again and is picked up
    // by the next removal.
    anyDestroyed_ = false;
    // Only the lists that may hold a destroyed component are walked: the
    // queue of first frames holds every sleeping spectator.
    const uint8_t dirty = std::exchange(dirtyLists_, 0);
    auto gone = [](Component* c) { return c->destroyRequested_; };
    // The frame loop's lists also let go of components that left the loop.
    auto goneOrLeft = [](uint8_t hook) {
        return [hook](Component* c) { return c->destroyRequested_ || !(c->hooks_ & hook); };
    };
    if (dirty & kFirstFrameList) std::erase_if(firstFrame_, gone);
    if (dirty & Component::kFrameHook) {
        std::erase_if(frameHooks_, [left = goneOrLeft(Component::kFrameHook)](const FrameHook& h) { return left(h.component); });
    }
    if (dirty & Component::kAfterFrameHook) {
        std::erase_if(afterFrameHooks_, [left = goneOrLeft(Component::kAfterFrameHook)](const FrameHook& h) { return left(h.component); });
    }
    if (dirty & Component::kPhysicsHook) std::erase_if(physicsHooks_, gone);
    std::erase_if(awaitingCreate_, gone);
    std::erase_if(calls_, [](const DelayedCall& d) { return d.cancelled; });

    // Components destroyed on their own, on entities that stay, in the
    // entities' order of creation.
    if (!thinned_.empty()) {
        std::sort(thinned_.begin(), thinned_.end(), ById);
        // An entity is listed once for each component destroyed on it; sorting has put the repeats
        // side by side.
        thinned_.erase(std::unique(thinned_.begin(), thinned_.end()), thinned_.end());
        for (Entity* e : thinned_) {
            if (e->destroyRequested_) continue;  // goes as a whole below
            auto& comps = e->components_;
            for (size_t i = 0; i < comps.size(); ++i) {
                if (!comps[i]->destroyRequested_) continue;
                if (comps[i]->created_) comps[i]->OnDestroyed();
                // Weak references share this token, so they must read empty before the component
                // is freed by the erase below.
                comps[i]->life_->alive = false;
            }
            std::erase_if(comps, [](const std::unique_ptr<Component>& c) { return c->destroyRequested_; });
            e->RefreshHearers();
        }
        thinned_.clear();
    }
    if (doomed_.empty()) return;

    // The batch is taken apart from entities its hooks destroy: those go at
    // the end of the next frame, told like every other.
    std::vector<Entity*>& doomed = removing_;
    // Swapping leaves doomed_ empty for the hooks to fill and keeps the room reserved in both
    // vectors.
    doomed.swap(doomed_);
    std::sort(doomed.begin(), doomed.end(), ById);
    for (Entity* e : doomed) {
        for (size_t i = 0; i < e->components_.size(); ++i) {
            Component& c = *e->components_[i];
            if (c.created_) c.OnDestroyed();
            c.life_->alive = false;
        }
        // The whole batch is told and its tokens cleared before any entity is freed, so a hook can
        // still reach the others of the batch by plain pointer.
        e->life_->alive = false;
        for (FrameService* s : services_) s->OnEntityRemoved(*e);
    }
    // A parent that stays, or goes only with the next batch, lets go of the
    // child now: its list must not keep a removed transform.
    for (Entity* e : doomed) {
        Transform* p = e->transform().parent();
        // Needs the batch sorted by id. A parent within the batch is left alone, since its list
        // goes with it.
        if (p && !std::binary_search(doomed.begin(), doomed.end(), &p->entity(), ById)) {
            std::erase(p->children_, &e->transform());
        }
    }
    // The entities are kept in order of creation, as the batch now is: the
    // batch's members are met in turn without reading each entity.
    size_t next = 0;
    // For entities 1 2 3 4 5 and a batch of 2 4, next moves on at 2 and at 4 and the rest stay. It
    // lives outside and is captured by reference because the algorithm may copy the predicate.
    std::erase_if(entities_, [&doomed, &next](const std::unique_ptr<Entity>& e) {
        if (next == doomed.size() || e.get() != doomed[next]) return false;
        ++next;
        return true;
    });
    doomed.clear();
}

// ---------------------------------------------------------------- scenes

void World::RegisterScene(std::string name, SceneBuilder builder) { scenes_[std::move(name)] = std::move(builder); }

bool World::HasScene(std::string_view name) const { return scenes_.find(name) != scenes_.end(); }

// Only notes the name; Step changes scene at the end of the frame. A later request in the same
// frame replaces an earlier one.
void World::LoadScene(std::string_view name) {
    if (!HasScene(name)) {
        LogError("scene not registered: " + std::string(name));
        return;
    }
    pendingScene_ = std::string(name);
}

std::shared_ptr<SceneLoad> World::LoadSceneAsync(std::string_view name) {
    auto load = std::make_shared<SceneLoad>();
    load->scene = std::string(name);
    if (!HasScene(name)) {
        // An unknown scene gives a load that is already done, so a caller waiting on isDone does
        // not wait for ever.
        LogError("scene not registered: " + std::string(name));
        load->isDone = true;
        return load;
    }
    // Stays at 0.9 until a Step ends with allowActivation set; the building itself happens there
    // in one go.
    load->progress = 0.9f;
    pendingAsync_ = load;
    return load;
}

// Unlike LoadScene this changes scene within the call: entities not marked persistent are removed
// before it returns, so a caller that belongs to one must not touch itself afterwards.
void World::LoadSceneNow(std::string_view name) {
    if (!HasScene(name)) {
        LogError("scene not registered: " + std::string(name));
        return;
    }
    PerformSceneLoad(std::string(name));
}

void World::PerformSceneLoad(const std::string& name) {
    for (size_t i = 0; i < entities_.size(); ++i) {
        Entity& e = *entities_[i];
        if (!e.destroyRequested_ && !RootOf(e).persistent_) MarkDestroyed(e);
    }
    // The old scene is gone before the new one is built, so the builder does not meet its entities
    // in searches.
    RemoveDestroyed();
    activeScene_ = name;
    auto it = scenes_.find(name);
    // Holds back OnCreate until the builder has placed the whole scene.
    BeginBuild();
    it->second(*this);
    EndBuild();
}

// ---------------------------------------------------------------- loop

void World::AddService(FrameService& service) {
    if (std::find(services_.begin(), services_.end(), &service) == services_.end()) services_.push_back(&service);
}

void World::RemoveService(FrameService& service) { std::erase(services_, &service); }

void World::RunPhysicsStep(float dt) {
    // Hooks read deltaTime in both loops, so it holds the step's length during the step and the
    // frame's own value is put back at the end.
    const float frameDelta = time_.deltaTime;
    time_.inPhysicsStep = true;
    time_.deltaTime = dt;
    for (size_t i = 0; i < physicsHooks_.size(); ++i) {
        if (i + kPrefetchAhead < physicsHooks_.size()) __builtin_prefetch(physicsHooks_[i + kPrefetchAhead]);
        Component* c = physicsHooks_[i];
        if (c->live_) c->OnPhysicsStep();
    }
    // Services simulate after the hooks, so forces or speeds set in OnPhysicsStep count in this
    // same step.
    for (FrameService* s : services_) s->StepPhysics(*this, dt);
    routines_.ResumePhysicsStep();
    time_.fixedTime += dt;
    time_.inPhysicsStep = false;
    time_.deltaTime = frameDelta;
}

void World::RunFirstFrames() {
    if (!firstFrameReady_) return;
    // Lowered before the walk, so that a component woken or created by one of these hooks can
    // raise it again.
    firstFrameReady_ = false;
    size_t kept = 0;
    for (size_t i = 0; i < firstFrame_.size(); ++i) {
        Component* c = firstFrame_[i];
        if (c->destroyRequested_) continue;
        if (!c->live_) {
            // Sleepers are moved to the front in place: from A asleep, B live, C asleep the queue
            // becomes A, C with kept at 2. Entries added by the hooks are met in this same walk,
            // as the size is read anew each time.
            firstFrame_[kept++] = c;
            continue;
        }
        c->firstFrameDone_ = true;
        c->OnFirstFrame();
        if (c->destroyRequested_) continue;
        // Joining only now keeps OnFrame from running before OnFirstFrame. The frame loop comes
        // after this in Step, so OnFrame follows in the same frame; physics has already run, so
        // its hook starts with a later step.
        if (c->hooks_ & Component::kFrameHook) frameHooks_.push_back({c, CallOf<&Component::OnFrame>(*c)});
        if (c->hooks_ & Component::kAfterFrameHook) afterFrameHooks_.push_back({c, CallOf<&Component::OnAfterFrame>(*c)});
        if (c->hooks_ & Component::kPhysicsHook) physicsHooks_.push_back(c);
    }
    firstFrame_.resize(kept);
}

// Delay and interval count game time, which stands still at a timeScale of 0. A negative interval
// means once; 0 means every frame, as the due time then does not advance.
void World::ScheduleCall(Component* owner, std::function<void()> fn, float delay, float interval) {
    calls_.push_back({owner, MemberCall{}, std::move(fn), time_.time + delay, interval, false});
    NoteCallAt(calls_.back().at);
}

void World::ScheduleMember(Component* owner, const MemberCall& call, float delay, float interval) {
    calls_.push_back({owner, call, nullptr, time_.time + delay, interval, false});
    NoteCallAt(calls_.back().at);
}

void World::NoteCallAt(double at) {
    // Written so that a call at NaN (which is always due) makes every frame look.
    if (!(at >= nextCallAt_)) nextCallAt_ = at;
}

// Only flags the calls, as this may run from within a call while RunDelayedCalls walks the list.
// nextCallAt_ is left alone: if it is now too early, that costs one walk and nothing else.
void World::CancelCalls(const Component* owner) {
    for (auto& c : calls_) {
        if (c.owner == owner) c.cancelled = true;
    }
    anyDestroyed_ = true;  // compacted at the end of the frame
}

bool World::HasPendingCalls(const Component* owner) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const DelayedCall& c) { return c.owner == owner && !c.cancelled; });
}

void World::RunDelayedCalls() {
    // Nothing due before the earliest call: the list is not walked.
    if (time_.time + kTimeTolerance < nextCallAt_) return;
    // Taken once, so a call scheduled by another waits for the next frame even with no delay.
    const size_t n = calls_.size();
    bool spent = false;
    for (size_t i = 0; i < n; ++i) {
        if (calls_[i].cancelled || calls_[i].at > time_.time + kTimeTolerance) continue;
        // Held apart: the call may schedule more and move the vector. Moving
        // a function out and back does not allocate.
        const bool repeats = calls_[i].interval >= 0.0f;
        if (repeats) {
            // Counts on from the due time, not from now, so the rhythm does not drift, and fires
            // once a frame at most. Due at 1.0 with an interval of 0.5, a frame at 2.2 runs it
            // once and sets 1.5; the next frames catch up.
            calls_[i].at += std::max(calls_[i].interval, 0.0f);
        } else {
            // Spent before it runs, so HasPendingCalls no longer counts it when asked from inside
            // the call.
            calls_[i].cancelled = true;
            spent = true;
        }
        Component* owner = calls_[i].owner;
        const MemberCall member = calls_[i].member;
        if (member.invoke) {
            member.invoke(*owner, member);
            continue;
        }
        std::function<void()> fn = std::move(calls_[i].fn);
        if (fn) fn();
        if (repeats && i < calls_.size() && calls_[i].owner == owner && !calls_[i].fn) calls_[i].fn = std::move(fn);
    }
    if (spent) std::erase_if(calls_, [](const DelayedCall& d) { return d.cancelled; });
    // Found anew from what is left; with no calls it stays infinite and later frames return at
    // once.
    nextCallAt_ = std::numeric_limits<double>::infinity();
    for (const DelayedCall& d : calls_) {
        if (!d.cancelled) NoteCallAt(d.at);
    }
}

// One frame. Negative time counts as zero, and a frame of zero length still polls, runs its hooks
// and renders.
void World::Step(double realSeconds) {
    if (realSeconds < 0.0) realSeconds = 0.0;
    time_.unscaledDeltaTime = static_cast<float>(realSeconds);
    time_.unscaledTime += realSeconds;
    // Only game time is capped and scaled. With a maximum of 0.1 and a scale of 0.5, a stall of 2
    // s gives an unscaled delta of 2 and a dt of 0.05, which also bounds the physics steps owed.
    const float dt = std::min(static_cast<float>(realSeconds), time_.maximumDeltaTime) * std::max(time_.timeScale, 0.0f);
    time_.deltaTime = dt;
    time_.time += dt;
    ++time_.frameCount;

    for (FrameService* s : services_) s->PollInput(*this);

    if (time_.fixedDeltaTime > 0.0f) {
        // What does not fill a step is carried over: a frame of 0.05 at a step of 0.02 runs two
        // steps and leaves 0.01 for the next frame.
        physicsOwed_ += dt;
        // A small tolerance so that 1/60 s frames at a 1/60 s step do not drift.
        while (physicsOwed_ >= time_.fixedDeltaTime * 0.9999) {
            physicsOwed_ -= time_.fixedDeltaTime;
            RunPhysicsStep(time_.fixedDeltaTime);
        }
    }

    RunFirstFrames();

    for (size_t i = 0; i < frameHooks_.size(); ++i) {
        // Components live apart on the heap: fetch a few ahead of the call.
        if (i + kPrefetchAhead < frameHooks_.size()) __builtin_prefetch(frameHooks_[i + kPrefetchAhead].component);
        const FrameHook hook = frameHooks_[i];
        Component* c = hook.component;
        // Components destroyed, asleep or without the hook stay listed until removal, so both are
        // asked just before the call.
        if (c->live_ && (c->hooks_ & Component::kFrameHook)) hook.call(c);
    }
    routines_.ResumeFrame();
    RunDelayedCalls();

    for (size_t i = 0; i < afterFrameHooks_.size(); ++i) {
        if (i + kPrefetchAhead < afterFrameHooks_.size()) __builtin_prefetch(afterFrameHooks_[i + kPrefetchAhead].component);
        const FrameHook hook = afterFrameHooks_[i];
        Component* c = hook.component;
        if (c->live_ && (c->hooks_ & Component::kAfterFrameHook)) hook.call(c);
    }

    for (FrameService* s : services_) s->Render(*this);

    routines_.ResumeEndOfFrame();

    // After rendering and the end-of-frame routines, so all of the frame's code sees the same
    // entities, and before a scene load.
    RemoveDestroyed();
    if (pendingAsync_ && pendingAsync_->allowActivation) {
        // Taken out before the load, so that a request made by the new scene's builder or hooks is
        // not wiped. If a plain load is pending as well, it runs after this one and its scene is
        // the one that stays.
        auto load = std::move(pendingAsync_);
        pendingAsync_.reset();
        PerformSceneLoad(load->scene);
        load->progress = 1.0f;
        load->isDone = true;
    }
    if (!pendingScene_.empty()) {
        std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        PerformSceneLoad(name);
    }
}

void World::RunFor(double seconds, double frameSeconds) {
    // Rounds to the nearest whole frame: 1 s in frames of 0.03 is 33.3 and gives 33 steps.
    const auto frames = static_cast<long>(seconds / frameSeconds + 0.5);
    for (long i = 0; i < frames; ++i) Step(frameSeconds);
}

bool World::RunUntil(const std::function<bool()>& done, double maxSeconds, double frameSeconds) {
    double elapsed = 0.0;
    while (!done()) {
        // Asked after done, so the last step still counts and a condition already met takes no
        // step. A limit of 0.05 in frames of 0.02 allows three steps.
        if (elapsed >= maxSeconds) return false;
        Step(frameSeconds);
        elapsed += frameSeconds;
    }
    return true;
}

void World::SetAppPaused(bool paused) {
    appPaused_ = paused;
    // Walked by index with the size read anew, since a hook may create entities and move the
    // vector.
    for (size_t i = 0; i < entities_.size(); ++i) {
        Entity& e = *entities_[i];
        for (size_t j = 0; j < e.components_.size(); ++j) {
            if (e.components_[j]->live_) e.components_[j]->OnAppPaused(paused);
        }
    }
}

}  // namespace kiln
