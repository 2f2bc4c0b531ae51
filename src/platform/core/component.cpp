/*
 * Derives a component's live state from its flags and its entity, and hands routines and delayed
 * calls to the world with the component as owner, so that they can be stopped together.
 */
#include "core/component.h"

#include "core/entity.h"
#include "core/world.h"

namespace kiln {

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    RefreshLive();
}

void Component::LeaveFrameLoop() {
    constexpr uint8_t kLoop = kFrameHook | kAfterFrameHook;
    if (!(hooks_ & kLoop)) return;
    // The hook bits are cleared after this call, so the world still sees them while dropping the
    // component. A repeated LeaveFrameLoop finds no bits and returns early.
    if (firstFrameDone_) world().DropFromFrameLoop(*this);
    hooks_ = static_cast<uint8_t>(hooks_ & ~kLoop);
}

void Component::RefreshLive() {
    bool now = created_ && enabled_ && !destroyRequested_ && entity_->activeInHierarchy();
    if (now == live_) return;
    bool was = live_;
    // Stored before the world is told, so code run from OnLiveChanged already reads the new state.
    live_ = now;
    world().OnLiveChanged(*this, was);
}

RoutineId Component::StartRoutine(Routine routine) {
    // Tests the entity, not enabled_: a disabled component can still start routines. An id of 0
    // means none was started.
    if (!entity_->activeInHierarchy() || destroyRequested_) return 0;
    return world().routines().Start(std::move(routine), this);
}

RoutineId Component::StartStepCheckOf(RoutineScheduler::StepCheck check, uint32_t everySteps) {
    if (!entity_->activeInHierarchy() || destroyRequested_) return 0;
    return world().routines().StartStepCheck(check, this, everySteps);
}

void Component::StopRoutine(RoutineId id) { world().routines().Stop(id); }
void Component::StopAllRoutines() { world().routines().StopOwner(this); }

void Component::ScheduleCall(std::function<void()> fn, float delay, float interval) {
    world().ScheduleCall(this, std::move(fn), delay, interval);
}
void Component::ScheduleMember(const MemberCall& call, float delay, float interval) {
    world().ScheduleMember(this, call, delay, interval);
}
void Component::CancelCalls() { world().CancelCalls(this); }
bool Component::HasPendingCalls() const { return world().HasPendingCalls(this); }

}  // namespace kiln
