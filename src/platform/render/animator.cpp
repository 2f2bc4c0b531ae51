/*
 * Runs a state machine over named parameters and poses the entity with the active state's clip.
 * The setters store each value as a float under its name; OnFrame tests the controller's
 * transitions against them, then advances the state's clock and samples its clip. Play switches
 * state straight away, but the new pose waits for the next OnFrame.
 */
#include "render/animator.h"

#include <algorithm>

#include "core/world.h"

namespace kiln {

// Adds the parameter on first use; a setter of another kind retypes it and setCount carries over.
// The reference points into params_, so use it before another parameter is added.
Animator::Param& Animator::Touch(std::string_view name, Kind kind) {
    for (Param& p : params_) {
        if (p.name == name) {
            p.kind = kind;
            return p;
        }
    }
    params_.push_back(Param{std::string(name), kind});
    return params_.back();
}

const Animator::Param* Animator::Lookup(std::string_view name) const {
    for (const Param& p : params_) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

void Animator::SetBool(std::string_view name, bool value) { Touch(name, Kind::Bool).value = value ? 1.0f : 0.0f; }
void Animator::SetFloat(std::string_view name, float value) { Touch(name, Kind::Float).value = value; }
void Animator::SetInteger(std::string_view name, int value) {
    Touch(name, Kind::Int).value = static_cast<float>(value);
}
void Animator::SetTrigger(std::string_view name) {
    Param& p = Touch(name, Kind::Trigger);
    p.value = 1.0f;
    ++p.setCount;
}
void Animator::ResetTrigger(std::string_view name) { Touch(name, Kind::Trigger).value = 0.0f; }

bool Animator::GetBool(std::string_view name) const {
    const Param* p = Lookup(name);
    return p && p->value != 0.0f;
}
float Animator::GetFloat(std::string_view name) const {
    const Param* p = Lookup(name);
    return p ? p->value : 0.0f;
}
int Animator::GetInteger(std::string_view name) const {
    const Param* p = Lookup(name);
    return p ? static_cast<int>(p->value) : 0;
}
bool Animator::IsTriggerSet(std::string_view name) const {
    const Param* p = Lookup(name);
    return p && p->kind == Kind::Trigger && p->value != 0.0f;
}
int Animator::TriggerCount(std::string_view name) const {
    const Param* p = Lookup(name);
    return p ? p->setCount : 0;
}

const std::string& Animator::currentStateName() const {
    // Static, so that the returned reference outlives the call when no state plays.
    static const std::string none;
    if (!controller || state_ < 0 || state_ >= static_cast<int>(controller->states.size())) return none;
    return controller->states[static_cast<size_t>(state_)].name;
}

bool Animator::Play(std::string_view stateName) {
    if (!controller) return false;
    for (size_t i = 0; i < controller->states.size(); ++i) {
        if (controller->states[i].name == stateName) {
            Enter(static_cast<int>(i));
            return true;
        }
    }
    return false;
}

void Animator::Enter(int state) {
    state_ = state;
    stateTime_ = 0.0f;
}

bool Animator::Holds(const AnimatorCondition& c) const {
    const Param* p = Lookup(c.parameter);
    // A parameter that was never set reads as 0, so IfNot holds for it, and so does Less with
    // threshold 0.5.
    const float v = p ? p->value : 0.0f;
    switch (c.mode) {
        case AnimatorCondition::Mode::If: return v != 0.0f;
        case AnimatorCondition::Mode::IfNot: return v == 0.0f;
        case AnimatorCondition::Mode::Greater: return v > c.threshold;
        case AnimatorCondition::Mode::Less: return v < c.threshold;
        case AnimatorCondition::Mode::Equals: return v == c.threshold;
        case AnimatorCondition::Mode::NotEqual: return v != c.threshold;
    }
    return false;
}

void Animator::OnFirstFrame() {
    // Its frames only pose the entity: a world nothing draws needs no poses.
    if (world().unseen()) LeaveFrameLoop();
}

void Animator::OnFrame() {
    if (!controller || controller->states.empty()) return;
    const auto& states = controller->states;
    // controller is public and may be swapped for one with fewer states, which leaves state_ past
    // the end. The clamp relies on the empty check above.
    if (state_ < 0 || state_ >= static_cast<int>(states.size())) {
        Enter(std::clamp(controller->defaultState, 0, static_cast<int>(states.size()) - 1));
    }

    for (const AnimatorTransition& t : controller->transitions) {
        if (t.to < 0 || t.to >= static_cast<int>(states.size())) continue;
        // An any-state transition is skipped while its target is already playing, or it would
        // restart that state each frame its conditions hold. One with equal from and to is let
        // through and does restart it.
        if (t.from == AnimatorTransition::kAnyState ? t.to == state_ : t.from != state_) continue;
        bool holds = true;
        for (const AnimatorCondition& c : t.conditions) holds = holds && Holds(c);
        if (holds && t.hasExitTime) {
            const auto& clip = states[static_cast<size_t>(state_)].clip;
            const float length = clip && clip->length > 0.0f ? clip->length : 0.0f;
            // stateTime_ is not wrapped, so a looping 2 second clip with exitTime 1.5 leaves after
            // 3 seconds. Without a clip the wait is 0.
            holds = stateTime_ >= t.exitTime * length;
        }
        if (!holds) continue;
        // Clearing comes after the exit time test, so a trigger set early stays pending until its
        // transition can be taken.
        for (const AnimatorCondition& c : t.conditions) {
            for (Param& p : params_) {
                if (p.name == c.parameter && p.kind == Kind::Trigger) p.value = 0.0f;
            }
        }
        Enter(t.to);
        // Enter has changed state_; going on would test later transitions against the new state in
        // the same frame.
        break;
    }

    const AnimatorState& s = states[static_cast<size_t>(state_)];
    const FrameTime& time = world().time();
    // A state entered above advances in the same frame: a 0.02 second step with speed 2 and state
    // speed 0.5 first samples it at 0.02, not 0.
    stateTime_ += (unscaledTime ? time.unscaledDeltaTime : time.deltaTime) * speed * s.speed;
    if (s.clip) s.clip->SampleInto(entity(), stateTime_);
}

}  // namespace kiln
