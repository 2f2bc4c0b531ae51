#pragma once

namespace kiln {

class World;
class Entity;

// A platform service that takes part in the frame loop (input, physics,
// render). The world calls the services in the order they were added.
class FrameService {
public:
    virtual ~FrameService() = default;
    // Loop step 1.
    virtual void PollInput(World&) {}
    // Loop step 2, once per physics step, after the every-physics-step hooks:
    // advance the simulation by dt seconds and deliver its contact events.
    virtual void StepPhysics(World&, float /*dt*/) {}
    // Loop step 6.
    virtual void Render(World&) {}
    // An entity is about to be removed (end of frame); drop what refers to it.
    virtual void OnEntityRemoved(Entity&) {}
};

}  // namespace kiln
