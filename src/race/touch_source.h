#pragma once

// Where the player's racer reads its touch from: the pointer in a window, a
// scripted policy in autoplay and tests. Asked once per frame.
class TouchSource {
public:
    virtual ~TouchSource() = default;
    // True while the race touch is held this frame.
    virtual bool touching() const = 0;
};
