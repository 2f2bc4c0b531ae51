#pragma once
#include <memory>

#include "game/program_options.h"

namespace kiln {
class World;
}  // namespace kiln

// What the window plays: a world with its scene built, started after its
// first frame. The window and the render benchmark share it.
class WindowContent {
public:
    virtual ~WindowContent() = default;
    virtual kiln::World& world() = 0;
    // Called once, after the first frame has laid the scene out.
    virtual void Start() = 0;
    // Called after every later frame.
    virtual void AfterFrame() {}
};

// The shipped route (splash, menus, races), or the race alone with --race:
// the player's touch comes from the pointer, or from the autoplay policy
// with --autoplay.
std::unique_ptr<WindowContent> MakeWindowContent(const ProgramOptions& options);
