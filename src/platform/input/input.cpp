/*
 * Keeps one process-wide input state and turns pointer, key and touch reports into flags that mark
 * a change. A source calls BeginFrame first, which clears the flags of the frame before, and then
 * the setters, which raise a flag only when the held state really changes. Touches sit packed at
 * the front of a fixed array, and at most one of them drives the pointer through SetPointer, so
 * readers see a mouse and a first finger alike.
 */
#include "input/input.h"

namespace kiln {

Input::State& Input::state() {
    static State s = [] {
        State init;
        // AddText takes this capacity as its limit; a piece that does not fit is dropped whole,
        // never cut inside a character.
        init.text.reserve(64);
        return init;
    }();
    return s;
}

int Input::FindTouch(int id) {
    State& s = state();
    for (int i = 0; i < s.touchCount; ++i) {
        if (s.touches[static_cast<size_t>(i)].id == id) return i;
    }
    return -1;
}

void Input::BeginFrame() {
    State& s = state();
    s.pointerDown = s.pointerUp = false;
    s.keysDown.reset();
    s.keysUp.reset();
    s.text.clear();
    int kept = 0;
    for (int i = 0; i < s.touchCount; ++i) {
        Touch t = s.touches[static_cast<size_t>(i)];
        // The touches that stay move down in order, so a touch's index may change between frames
        // while its id does not.
        if (t.ended) continue;
        t.began = false;
        s.touches[static_cast<size_t>(kept++)] = t;
    }
    s.touchCount = kept;
}

void Input::SetPointer(bool held, glm::vec2 position) {
    State& s = state();
    s.pointerPosition = position;
    // Flags are raised here but not cleared, so a press and release within one frame leave
    // pointerDown and pointerUp both true and pointerHeld false.
    if (held && !s.pointerHeld) {
        s.pointerDown = true;
        s.pressPosition = position;
        s.pressOverUi = false;
    } else if (!held && s.pointerHeld) {
        s.pointerUp = true;
    }
    s.pointerHeld = held;
}

void Input::SetPointerPosition(glm::vec2 position) { state().pointerPosition = position; }

void Input::SetKey(Key k, bool held) {
    if (k == Key::Unknown || k >= Key::Count) return;
    State& s = state();
    const size_t i = Index(k);
    if (held && !s.keysHeld[i]) s.keysDown[i] = true;
    if (!held && s.keysHeld[i]) s.keysUp[i] = true;
    s.keysHeld[i] = held;
}

void Input::AddText(std::string_view utf8) {
    State& s = state();
    // Bounded: a flood of text events must not grow the buffer every frame.
    if (s.text.size() + utf8.size() <= s.text.capacity()) s.text.append(utf8);
}

void Input::TouchDown(int id, glm::vec2 position) {
    State& s = state();
    if (FindTouch(id) >= 0) {
        TouchMove(id, position);
        return;
    }
    // Without multi-touch a second finger is ignored entirely.
    if (!s.multiTouch && s.touchCount > 0) return;
    if (s.touchCount >= kMaxTouches) return;
    s.touches[static_cast<size_t>(s.touchCount++)] = Touch{id, position, true, false};
    // When the primary finger lifts, fingers still down do not inherit the pointer; the next new
    // finger takes it.
    if (s.primaryTouch < 0) {
        s.primaryTouch = id;
        SetPointer(true, position);
    }
}

void Input::TouchMove(int id, glm::vec2 position) {
    State& s = state();
    const int i = FindTouch(id);
    if (i < 0) return;
    s.touches[static_cast<size_t>(i)].position = position;
    if (id == s.primaryTouch) SetPointerPosition(position);
}

void Input::TouchUp(int id, glm::vec2 position) {
    State& s = state();
    const int i = FindTouch(id);
    if (i < 0) return;
    Touch& t = s.touches[static_cast<size_t>(i)];
    t.position = position;
    t.ended = true;
    if (id == s.primaryTouch) {
        s.primaryTouch = -1;
        SetPointer(false, position);
    }
}

void Input::Reset() {
    State& s = state();
    const bool multi = s.multiTouch;
    // Held states are dropped without raising an up flag, so code waiting for pointerUp or keyUp
    // sees no release.
    s.pointerDown = s.pointerHeld = s.pointerUp = false;
    s.pressOverUi = false;
    s.primaryTouch = -1;
    s.touchCount = 0;
    s.keysDown.reset();
    s.keysHeld.reset();
    s.keysUp.reset();
    s.text.clear();
    s.multiTouch = multi;
}

}  // namespace kiln
