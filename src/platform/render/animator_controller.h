#pragma once
#include <memory>
#include <string>
#include <vector>

#include "render/animation_clip.h"

namespace kiln {

// A test of one animator parameter. If/IfNot read bools and triggers.
struct AnimatorCondition {
    enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
    std::string parameter;
    Mode mode = Mode::If;
    float threshold = 0.0f;
};

// Moves from state `from` (kAnyState: from every state but `to`) to `to`
// when all conditions hold and, with hasExitTime, once the state has played
// exitTime of its clip (1 = one full length). Triggers that a transition
// tests are consumed when it is taken.
struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  // may be empty: a state that only waits
    float speed = 1.0f;
};

// The states and transitions an Animator plays; shared by every animator
// that uses it. Transitions are tested in the order added, the first that
// holds is taken (at most one per frame).
struct AnimatorController {
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    int defaultState = 0;

    int AddState(std::string name, std::shared_ptr<const AnimationClip> clip = nullptr, float speed = 1.0f) {
        states.push_back({std::move(name), std::move(clip), speed});
        return static_cast<int>(states.size()) - 1;
    }
    AnimatorTransition& AddTransition(int from, int to, std::vector<AnimatorCondition> conditions = {}) {
        transitions.push_back({from, to, std::move(conditions)});
        return transitions.back();
    }
    int FindState(const std::string& name) const {
        for (size_t i = 0; i < states.size(); ++i) {
            if (states[i].name == name) return static_cast<int>(i);
        }
        return -1;
    }
};

}  // namespace kiln
