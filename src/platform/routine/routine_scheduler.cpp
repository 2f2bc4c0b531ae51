/*
 * Parks coroutines and step checks in one list and wakes them when the loop calls one of the three
 * Resume methods. A co_await writes its wait into the promise through Suspend; once the coroutine
 * has given control back, Start or Pass copies that wait into the list entry, which later passes
 * read first. Ended entries stay in the list until no Start or Pass is active, so positions hold
 * while routines start and stop each other. Waits and passes draw numbers from one sequence, which
 * tells a pass which waits are older than itself.
 */
#include "routine/routine_scheduler.h"

#include <algorithm>

#include "device/log.h"

namespace kiln {

// The bare throw raises the exception being handled again, so that its type can be told apart.
// Once this returns the coroutine goes on to final_suspend, which sets the wait to Done, and Start
// or Pass finishes it like a routine that ran to its end.
void RoutinePromise::unhandled_exception() noexcept {
    // Failures never escape to callers: the routine just ends.
    try {
        throw;
    } catch (const std::exception& e) {
        LogError(std::string("routine ended by exception: ") + e.what());
    } catch (...) {
        LogError("routine ended by unknown exception");
    }
}

namespace {
void Suspend(RoutineHandle h, WaitKind kind, double wakeAt) {
    auto& p = h.promise();
    p.wait = kind;
    p.wakeAt = wakeAt;
    // Drawn after a running pass drew its own number, so a wait begun during that pass has a
    // higher one and is skipped by it.
    p.suspendSeq = p.scheduler ? p.scheduler->NextSeq() : 0;
}
}  // namespace

void WaitSeconds::await_suspend(RoutineHandle h) const noexcept {
    double now = h.promise().scheduler ? h.promise().scheduler->time().time : 0.0;
    // Stored as a moment on the clock, not a duration: a 2 s wait begun at 12.5 gets wakeAt 14.5.
    Suspend(h, WaitKind::Seconds, now + seconds);
}
void WaitRealSeconds::await_suspend(RoutineHandle h) const noexcept {
    double now = h.promise().scheduler ? h.promise().scheduler->time().unscaledTime : 0.0;
    Suspend(h, WaitKind::RealSeconds, now + seconds);
}
void WaitEndOfFrame::await_suspend(RoutineHandle h) const noexcept { Suspend(h, WaitKind::EndOfFrame, 0); }
void WaitPhysicsStep::await_suspend(RoutineHandle h) const noexcept {
    Suspend(h, WaitKind::PhysicsStep, 0);
    h.promise().physicsSteps = 1;
}
void WaitPhysicsSteps::await_suspend(RoutineHandle h) const noexcept {
    Suspend(h, WaitKind::PhysicsStep, 0);
    // ResumePhysicsStep decrements before it compares with 0, so a count of 0 would wrap round to
    // the largest uint32_t.
    h.promise().physicsSteps = steps > 0 ? steps : 1;
}
void NextFrame::await_suspend(RoutineHandle h) const noexcept { Suspend(h, WaitKind::NextFrame, 0); }
void WaitUntil::await_suspend(RoutineHandle h) {
    h.promise().condition = std::move(condition);
    Suspend(h, WaitKind::Condition, 0);
}
void WaitFor::await_suspend(RoutineHandle h) const {
    // The lambda shares ownership of the completion, so it outlives the job that raised it. It is
    // not null here: await_ready lets a null one through without suspending.
    h.promise().condition = [c = completion] { return c->done(); };
    Suspend(h, WaitKind::Condition, 0);
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_) {
        if (e.handle) e.handle.destroy();
    }
}

RoutineId RoutineScheduler::Start(Routine routine, const void* owner) {
    RoutineHandle h = routine.Release();
    if (!h) return 0;
    h.promise().scheduler = this;
    RoutineId id = nextId_++;
    // Listed before it first runs, so that StopOwner called from inside the routine finds it;
    // running makes such a stop a request instead of destroying a frame that is executing.
    entries_.push_back({.handle = h, .owner = owner, .id = id, .running = true});
    size_t index = entries_.size() - 1;
    // Holds back Compact while the routine runs, since it would shift the entries and make index
    // point at another one.
    ++passDepth_;
    h.resume();
    --passDepth_;
    Entry& e = entries_[index];
    e.running = false;
    Mirror(e);
    // Mirror has already counted the new wait, and Finish takes it off again when a stop was
    // requested.
    if (h.promise().wait == WaitKind::Done || e.stopRequested) {
        Finish(e);
        if (passDepth_ == 0) Compact();
        return 0;
    }
    return id;
}

RoutineId RoutineScheduler::StartStepCheck(StepCheck check, const void* owner, uint32_t everySteps) {
    if (!check) return 0;
    const RoutineId id = nextId_++;
    const uint32_t steps = everySteps > 0 ? everySteps : 1;
    // Counted as a physics-step wait from the start, because ResumePhysicsStep returns early when
    // that count is 0.
    entries_.push_back({.handle = {},
                        .check = check,
                        .owner = owner,
                        .id = id,
                        .suspendSeq = NextSeq(),
                        .wait = WaitKind::PhysicsStep,
                        .physicsSteps = steps,
                        .everySteps = steps});
    Count(WaitKind::PhysicsStep, 1);
    return id;
}

void RoutineScheduler::Finish(Entry& e) {
    // A routine stopped while it waits no longer counts as waiting.
    Count(e.wait, -1);
    e.wait = WaitKind::Done;
    // Runs the destructors of the routine's locals, so this can block, for example on a
    // BackgroundTask whose work has not ended.
    if (e.handle) e.handle.destroy();
    e.handle = {};
    e.check = nullptr;
    needsCompact_ = true;
}

// As a routine that waits again at once: counted as waiting throughout, and
// after a pass it waits for a later one.
void RoutineScheduler::RunCheck(size_t index) {
    Entry& waiting = entries_[index];
    waiting.running = true;
    const bool again = waiting.check(waiting.owner);
    // entries_ may have grown (routines started from the check): index again.
    Entry& e = entries_[index];
    e.running = false;
    e.suspendSeq = NextSeq();
    // The countdown starts afresh: with everySteps 3 the check runs after the 3rd, 6th and 9th
    // step.
    e.physicsSteps = e.everySteps;
    if (!again || e.stopRequested) Finish(e);
}

// Ids start at 1, so the 0 that Start returns for an ended routine matches nothing. A running
// entry is only flagged; whoever resumed it calls Finish when control comes back.
void RoutineScheduler::Stop(RoutineId id) {
    for (auto& e : entries_) {
        if (e.id != id || !e.live()) continue;
        if (e.running) {
            e.stopRequested = true;
        } else {
            Finish(e);
        }
    }
    if (passDepth_ == 0) Compact();
}

void RoutineScheduler::StopOwner(const void* owner) {
    for (auto& e : entries_) {
        if (e.owner != owner || !e.live()) continue;
        if (e.running) {
            e.stopRequested = true;
        } else {
            Finish(e);
        }
    }
    if (passDepth_ == 0) Compact();
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.id == id && e.live() && !e.stopRequested; });
}

size_t RoutineScheduler::CountOwnedBy(const void* owner) const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.owner == owner && e.live() && !e.stopRequested;
    }));
}

size_t RoutineScheduler::size() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.live() && !e.stopRequested; }));
}

template <class Pred>
void RoutineScheduler::Pass(Pred due) {
    const uint64_t passSeq = NextSeq();
    // Fixed before the loop, so routines started during the pass, which are appended, are not
    // visited by it.
    const size_t n = entries_.size();
    ++passDepth_;
    for (size_t i = 0; i < n; ++i) {
        Entry& waiting = entries_[i];
        // due comes last on purpose: for physics waits it counts down a step, which must not
        // happen to an entry this pass has to skip.
        if (!waiting.live() || waiting.stopRequested || waiting.suspendSeq > passSeq || !due(waiting)) continue;
        if (waiting.check) {
            RunCheck(i);
            continue;
        }
        RoutinePromise& p = waiting.handle.promise();
        // Lets go of whatever the condition captured before the routine runs on.
        if (waiting.wait == WaitKind::Condition) p.condition = nullptr;
        waiting.running = true;
        Count(waiting.wait, -1);  // counted again by its next wait
        // Copied out because the resumed routine may start others, and a growing entries_ would
        // leave the waiting reference dangling.
        RoutineHandle h = waiting.handle;
        h.resume();
        // entries_ may have grown (routines started from this one): index again.
        Entry& e = entries_[i];
        e.running = false;
        Mirror(e);
        if (e.wait == WaitKind::Done || e.stopRequested) Finish(e);
    }
    --passDepth_;
    if (passDepth_ == 0) Compact();
}

void RoutineScheduler::Compact() {
    if (!needsCompact_) return;
    // erase_if keeps the order of the rest, so resume order remains start order.
    std::erase_if(entries_, [](const Entry& e) { return !e.live(); });
    needsCompact_ = false;
}

void RoutineScheduler::ResumePhysicsStep() {
    if (!AnyWaiting(WaitKind::PhysicsStep)) return;
    // A wait for 3 steps goes 3, 2, 1, 0 and wakes in the third pass. The kind is tested first so
    // that other entries are not counted down.
    Pass([](Entry& e) { return e.wait == WaitKind::PhysicsStep && --e.physicsSteps == 0; });
}

void RoutineScheduler::ResumeFrame() {
    if (!AnyWaiting(WaitKind::NextFrame) && !AnyWaiting(WaitKind::Seconds) && !AnyWaiting(WaitKind::RealSeconds) &&
        !AnyWaiting(WaitKind::Condition)) {
        return;
    }
    // Waits are given in float seconds while the clocks add float frame
    // times: a tolerance keeps a 0.1 s wait from slipping a whole frame.
    const double now = time_.time + kTimeTolerance;
    const double realNow = time_.unscaledTime + kTimeTolerance;
    // Only routines wait for these: a step check has no promise.
    Pass([now, realNow](const Entry& e) {
        switch (e.wait) {
            case WaitKind::NextFrame: return true;
            case WaitKind::Seconds: return e.handle.promise().wakeAt <= now;
            case WaitKind::RealSeconds: return e.handle.promise().wakeAt <= realNow;
            case WaitKind::Condition: {
                const RoutinePromise& p = e.handle.promise();
                return p.condition && p.condition();
            }
            default: return false;
        }
    });
}

void RoutineScheduler::ResumeEndOfFrame() {
    if (!AnyWaiting(WaitKind::EndOfFrame)) return;
    Pass([](const Entry& e) { return e.wait == WaitKind::EndOfFrame; });
}

}  // namespace kiln
