#pragma once
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/frame_service.h"
#include "input/key.h"

namespace kiln {

// An input source driven by code: tests queue presses and keys, autoplay
// gives a policy that decides each frame whether the pointer is held. Add it
// to the world in place of the SDL event pump (or after it, to override).
class ScriptedInput : public FrameService {
public:
    // Take effect at the next poll (the start of the next frame).
    void Press(glm::vec2 position);
    void Release();
    void Move(glm::vec2 position);
    // Press now, release one frame later.
    void Tap(glm::vec2 position);
    void PressKey(Key key);
    void ReleaseKey(Key key);
    void Type(std::string utf8);

    // Timed script, in seconds of unscaled time since the world started.
    void PressAt(double time, glm::vec2 position);
    void ReleaseAt(double time);

    // When set, decides every frame whether the pointer is held (at the last
    // pointer position); queued presses still apply first.
    std::function<bool(World&)> policy;
    // When false the source leaves the frame's flags alone (another source,
    // such as the SDL pump, already began the frame).
    bool beginsFrame = true;

    void PollInput(World& world) override;

private:
    enum class Kind { Press, Release, Move, KeyDown, KeyUp, Text };
    struct Action {
        double at;  // < 0: next poll
        Kind kind;
        glm::vec2 position{0.0f};
        Key key = Key::Unknown;
        std::string text{};
    };
    void Apply(const Action& a);

    std::vector<Action> actions_;
    std::vector<Action> nextFrame_;  // the release half of a tap
    glm::vec2 lastPosition_{0.0f};
};

}  // namespace kiln
