#pragma once
#include "input/input.h"
#include "race/touch_source.h"

// The player's touch in a window: the mouse button or a finger, unless the
// press began on a UI element.
class PointerTouchSource : public TouchSource {
public:
    bool touching() const override { return kiln::Input::raceTouch(); }
};
