#pragma once
// Timed sequences as C++20 coroutines. A routine is a function returning
// kiln::Routine that co_awaits one of the waits below; it resumes on the game
// thread at the point of the frame loop that its wait names. Routines are
// owned by a component (Component::StartRoutine) and end with it.
//
// Write routines as member functions or free functions taking their state as
// parameters: a capturing lambda coroutine outlives its closure.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace kiln {

class RoutineScheduler;

enum class WaitKind : uint8_t {
    Start,        // not yet run
    Seconds,      // game time
    RealSeconds,  // unscaled time
    EndOfFrame,
    PhysicsStep,
    NextFrame,
    Condition,
    Done,
};

class Routine;

namespace detail {
// Coroutine frames come from free lists by size class, so that routines
// started during play (a landing, a boost) reuse the frames of finished ones
// instead of reaching the heap.
void* AllocateRoutineFrame(std::size_t size);
void FreeRoutineFrame(void* frame, std::size_t size) noexcept;
}  // namespace detail

struct RoutinePromise {
    static void* operator new(std::size_t size) { return detail::AllocateRoutineFrame(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { detail::FreeRoutineFrame(frame, size); }

    RoutineScheduler* scheduler = nullptr;
    WaitKind wait = WaitKind::Start;
    double wakeAt = 0.0;
    uint64_t suspendSeq = 0;
    uint32_t physicsSteps = 0;  // a physics-step wait: the steps it waits for
    std::function<bool()> condition;

    Routine get_return_object() noexcept;
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept {
        wait = WaitKind::Done;
        return {};
    }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
};

using RoutineHandle = std::coroutine_handle<RoutinePromise>;

// Move-only owner of a coroutine frame until a scheduler takes it.
class Routine {
public:
    using promise_type = RoutinePromise;

    Routine() = default;
    explicit Routine(RoutineHandle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    RoutineHandle Release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

private:
    RoutineHandle handle_;
};

inline Routine RoutinePromise::get_return_object() noexcept {
    return Routine(RoutineHandle::from_promise(*this));
}

// Suspends until the given seconds of game time have passed (never under a
// time scale of 0). Resumes in the frame step after the every-frame hooks.
// Every wait has a declared constructor: g++ 12 destroys the members of an
// aggregate temporary in a co_await expression twice.
struct WaitSeconds {
    constexpr explicit WaitSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(RoutineHandle h) const noexcept;
    void await_resume() const noexcept {}
};

// As WaitSeconds, in real (unscaled) time.
struct WaitRealSeconds {
    constexpr explicit WaitRealSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(RoutineHandle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes after the frame has been rendered.
struct WaitEndOfFrame {
    constexpr WaitEndOfFrame() {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(RoutineHandle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes after the next physics step (hooks, world step, contact events).
struct WaitPhysicsStep {
    constexpr WaitPhysicsStep() {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(RoutineHandle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes after the steps-th physics step from now (1: as WaitPhysicsStep),
// without being woken by the steps before it.
struct WaitPhysicsSteps {
    constexpr explicit WaitPhysicsSteps(uint32_t n) : steps(n) {}
    uint32_t steps;
    bool await_ready() const noexcept { return false; }
    void await_suspend(RoutineHandle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes in the next frame, after its every-frame hooks.
struct NextFrame {
    constexpr NextFrame() {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(RoutineHandle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes in the first frame step where the condition holds (checked once per
// frame, after the every-frame hooks).
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(RoutineHandle h);
    void await_resume() const noexcept {}
};

// A flag that an asynchronous job (an HTTP request, a download) raises on the
// game thread when it has finished; routines wait on it with WaitFor.
class Completion {
public:
    void Complete() { done_ = true; }
    bool done() const { return done_; }

private:
    bool done_ = false;
};

struct WaitFor {
    explicit WaitFor(std::shared_ptr<const Completion> c) : completion(std::move(c)) {}
    std::shared_ptr<const Completion> completion;
    bool await_ready() const noexcept { return !completion || completion->done(); }
    void await_suspend(RoutineHandle h) const;
    void await_resume() const noexcept {}
};

}  // namespace kiln
