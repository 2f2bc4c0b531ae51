#pragma once
#include <cstdint>
#include <vector>

#include "routine/routine.h"
#include "time/frame_time.h"

namespace kiln {

using RoutineId = uint64_t;

// Holds the suspended routines and resumes them at the loop's resume points.
// Resume order is the order in which routines were started. A routine that
// suspends during a pass waits for a later pass, so "next frame" really means
// the next frame.
class RoutineScheduler {
public:
    // Room for a race's routines, so that starting one does not grow the list.
    explicit RoutineScheduler(const FrameTime& time) : time_(time) { entries_.reserve(256); }
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine at once up to its first wait. Returns 0 when it ended
    // without waiting.
    RoutineId Start(Routine routine, const void* owner);
    // A routine reduced to its body: check(owner) runs after every
    // everySteps-th physics step at the place a routine started now would
    // resume in, and keeps its place while it returns true. It is stopped and
    // counted as a routine is, without a coroutine frame to resume.
    using StepCheck = bool (*)(const void* owner);
    RoutineId StartStepCheck(StepCheck check, const void* owner, uint32_t everySteps);
    void Stop(RoutineId id);
    void StopOwner(const void* owner);
    bool IsRunning(RoutineId id) const;
    size_t CountOwnedBy(const void* owner) const;
    size_t size() const;

    void ResumePhysicsStep();
    // Next-frame, seconds, real-seconds and condition waits.
    void ResumeFrame();
    void ResumeEndOfFrame();

    const FrameTime& time() const { return time_; }
    uint64_t NextSeq() { return ++seq_; }

private:
    // The wait is kept here as well as in the routine's frame: a pass finds
    // the routines it wakes (and counts down physics steps) without reaching
    // into the frames of all the others.
    struct Entry {
        RoutineHandle handle;
        StepCheck check = nullptr;  // a step check has no handle
        const void* owner;
        RoutineId id;
        uint64_t suspendSeq = 0;
        bool running = false;
        bool stopRequested = false;
        WaitKind wait = WaitKind::Start;
        uint32_t physicsSteps = 0;
        uint32_t everySteps = 0;  // a step check's period
        bool live() const { return handle || check; }
    };
    // After the routine ran: its new wait is counted.
    void Mirror(Entry& e) {
        const RoutinePromise& p = e.handle.promise();
        e.wait = p.wait;
        e.suspendSeq = p.suspendSeq;
        e.physicsSteps = p.physicsSteps;
        Count(e.wait, 1);
    }
    void Count(WaitKind kind, int by) {
        if (kind != WaitKind::Start && kind != WaitKind::Done) waiting_[static_cast<size_t>(kind)] += by;
    }
    bool AnyWaiting(WaitKind kind) const { return waiting_[static_cast<size_t>(kind)] != 0; }
    template <class Pred>
    void Pass(Pred due);
    void Finish(Entry& e);
    void RunCheck(size_t index);
    void Compact();

    const FrameTime& time_;
    std::vector<Entry> entries_;
    uint64_t seq_ = 0;
    // Routines suspended on each kind of wait: a pass that nobody waits for
    // is not walked.
    int waiting_[static_cast<size_t>(WaitKind::Done) + 1] = {};
    RoutineId nextId_ = 1;
    int passDepth_ = 0;
    bool needsCompact_ = false;
};

}  // namespace kiln
