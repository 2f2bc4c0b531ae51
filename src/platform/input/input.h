#pragma once
// What the player's hands did this frame: the primary pointer (mouse button
// or first finger), every finger when multi-touch is on, and the keyboard.
// Screen positions are pixels of the output with the origin at the bottom
// left and y up, the same frame the UI canvas uses.
//
// The state is written once per frame by an input source (the SDL event pump
// in the window, ScriptedInput in tests and autoplay) during loop step 1, and
// read by everyone after that. Down/up flags last exactly one frame.
#include <array>
#include <bitset>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "input/key.h"

namespace kiln {

struct Touch {
    int id = -1;  // stable while the finger stays down
    glm::vec2 position{0.0f};
    bool began = false;  // this frame
    bool ended = false;  // this frame; the entry disappears next frame
};

class Input {
public:
    static constexpr int kMaxTouches = 10;

    // --- the primary pointer ---
    static bool pointerDown() { return state().pointerDown; }
    static bool pointerHeld() { return state().pointerHeld; }
    static bool pointerUp() { return state().pointerUp; }
    static glm::vec2 pointerPosition() { return state().pointerPosition; }
    // Where the current (or last) press began.
    static glm::vec2 pressPosition() { return state().pressPosition; }

    // The player's race touch: the primary pointer is held and its press did
    // not begin over a UI element (the UI service marks such presses).
    static bool raceTouch() { return state().pointerHeld && !state().pressOverUi; }
    static bool pressBeganOverUi() { return state().pressOverUi; }
    // Called by the UI service in the frame a press begins over an element.
    static void MarkPressOverUi() { state().pressOverUi = true; }

    // --- touches ---
    // Off (default): only the first finger counts; further fingers are ignored.
    static void SetMultiTouchEnabled(bool on) { state().multiTouch = on; }
    static bool multiTouchEnabled() { return state().multiTouch; }
    static int touchCount() { return state().touchCount; }
    static const Touch& touch(int i) { return state().touches[static_cast<size_t>(i)]; }

    // --- keyboard ---
    static bool keyDown(Key k) { return state().keysDown[Index(k)]; }
    static bool keyHeld(Key k) { return state().keysHeld[Index(k)]; }
    static bool keyUp(Key k) { return state().keysUp[Index(k)]; }
    // UTF-8 text typed this frame (for input fields).
    static std::string_view textTyped() { return state().text; }

    // --- written by input sources ---
    // Clears this frame's down/up flags, typed text and ended touches.
    static void BeginFrame();
    static void SetPointer(bool held, glm::vec2 position);
    static void SetPointerPosition(glm::vec2 position);
    static void SetKey(Key k, bool held);
    static void AddText(std::string_view utf8);
    // Finger id went down, moved or went up at position.
    static void TouchDown(int id, glm::vec2 position);
    static void TouchMove(int id, glm::vec2 position);
    static void TouchUp(int id, glm::vec2 position);
    // Everything released and forgotten (between tests, on focus loss).
    static void Reset();

private:
    struct State {
        bool pointerDown = false, pointerHeld = false, pointerUp = false;
        glm::vec2 pointerPosition{0.0f};
        glm::vec2 pressPosition{0.0f};
        bool pressOverUi = false;
        bool multiTouch = false;
        int primaryTouch = -1;  // finger id driving the pointer, -1 none
        std::array<Touch, kMaxTouches> touches{};
        int touchCount = 0;
        std::bitset<static_cast<size_t>(Key::Count)> keysDown, keysHeld, keysUp;
        std::string text;
    };
    static size_t Index(Key k) { return static_cast<size_t>(k); }
    static State& state();
    static int FindTouch(int id);
};

}  // namespace kiln
