#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/component.h"
#include "render/animator_controller.h"

namespace kiln {

// Named bool, float, int and trigger parameters that drive clip playback.
// A trigger stays set until a transition consumes it or ResetTrigger clears it.
// With a controller, every frame (game time, or real time with
// unscaledTime) the animator takes at most one transition, advances its
// state's clip and poses its entity with it.
class Animator : public Component {
public:
    std::shared_ptr<const AnimatorController> controller;
    float speed = 1.0f;
    bool unscaledTime = false;

    // Index of the state playing, -1 before the first frame or without states.
    int currentState() const { return state_; }
    // Empty when no state plays.
    const std::string& currentStateName() const;
    bool IsInState(std::string_view name) const { return currentStateName() == name; }
    // Seconds the current state has played.
    float stateTime() const { return stateTime_; }
    // Jumps to a state by name from its start; false when there is none.
    bool Play(std::string_view stateName);

    void OnFirstFrame() override;
    void OnFrame() override;

    void SetBool(std::string_view name, bool value);
    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int value);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    bool GetBool(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    bool IsTriggerSet(std::string_view name) const;
    // Times SetTrigger was called with name; lets tests see one-shot triggers.
    int TriggerCount(std::string_view name) const;

protected:
    enum class Kind { Bool, Float, Int, Trigger };
    struct Param {
        std::string name;
        Kind kind;
        float value = 0.0f;  // bools and triggers as 0/1, ints exactly representable
        int setCount = 0;
    };
    Param& Touch(std::string_view name, Kind kind);
    const Param* Lookup(std::string_view name) const;
    std::vector<Param> params_;

private:
    bool Holds(const AnimatorCondition& c) const;
    void Enter(int state);
    int state_ = -1;
    float stateTime_ = 0.0f;
};

}  // namespace kiln
