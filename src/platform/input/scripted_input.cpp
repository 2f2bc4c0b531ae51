/*
 * Queues scripted actions and replays them through the Input setters that other sources use.
 * Untimed actions carry the time -1, which makes them due at the next poll; timed ones wait until
 * unscaled time reaches them. Each poll begins the frame if this source is in charge of that,
 * applies what is due, lines up the releases of taps, and lets the policy have the last word on
 * whether the pointer is held.
 */
#include "input/scripted_input.h"

#include <algorithm>

#include "core/world.h"
#include "input/input.h"

namespace kiln {

void ScriptedInput::Press(glm::vec2 position) { actions_.push_back({-1.0, Kind::Press, position}); }
void ScriptedInput::Release() { actions_.push_back({-1.0, Kind::Release, lastPosition_}); }
void ScriptedInput::Move(glm::vec2 position) { actions_.push_back({-1.0, Kind::Move, position}); }
void ScriptedInput::Tap(glm::vec2 position) {
    Press(position);
    nextFrame_.push_back({-1.0, Kind::Release, position});
}
void ScriptedInput::PressKey(Key key) { actions_.push_back({-1.0, Kind::KeyDown, {}, key}); }
void ScriptedInput::ReleaseKey(Key key) { actions_.push_back({-1.0, Kind::KeyUp, {}, key}); }
void ScriptedInput::Type(std::string utf8) { actions_.push_back({-1.0, Kind::Text, {}, Key::Unknown, std::move(utf8)}); }
void ScriptedInput::PressAt(double time, glm::vec2 position) { actions_.push_back({time, Kind::Press, position}); }
void ScriptedInput::ReleaseAt(double time) { actions_.push_back({time, Kind::Release, lastPosition_}); }

void ScriptedInput::Apply(const Action& a) {
    switch (a.kind) {
        case Kind::Press:
            lastPosition_ = a.position;
            Input::SetPointer(true, a.position);
            break;
        case Kind::Release:
            // Releases wherever the pointer is by now, which may differ from where it was when the
            // release was queued.
            Input::SetPointer(false, Input::pointerPosition());
            break;
        case Kind::Move:
            lastPosition_ = a.position;
            Input::SetPointerPosition(a.position);
            break;
        case Kind::KeyDown: Input::SetKey(a.key, true); break;
        case Kind::KeyUp: Input::SetKey(a.key, false); break;
        case Kind::Text: Input::AddText(a.text); break;
    }
}

void ScriptedInput::PollInput(World& world) {
    if (beginsFrame) Input::BeginFrame();
    const double now = world.time().unscaledTime;
    bool anyDue = false;
    for (const Action& a : actions_) {
        // Queue order decides, not the times: actions queued for 2.0 and then 1.0 apply in that
        // order if one poll finds both due.
        if (a.at <= now) {
            Apply(a);
            anyDue = true;
        }
    }
    if (anyDue) std::erase_if(actions_, [now](const Action& a) { return a.at <= now; });
    // This comes after the due actions, so a tap is pressed in one poll and released in the next;
    // moved above the loop, both would fall in the same frame.
    if (!nextFrame_.empty()) {
        actions_.insert(actions_.end(), nextFrame_.begin(), nextFrame_.end());
        nextFrame_.clear();
    }
    if (policy) {
        const bool held = policy(world);
        if (held != Input::pointerHeld()) Input::SetPointer(held, Input::pointerPosition());
    }
}

}  // namespace kiln
