#pragma once
#include <cstdint>

namespace kiln {

// Seconds by which a timed wait may be early; see the frame loop.
inline constexpr double kTimeTolerance = 1e-5;

// The clock values of the running frame. Game time ("scaled") advances by the
// real frame time multiplied by timeScale; unscaled time ignores the scale.
// All values are in seconds.
struct FrameTime {
    double time = 0.0;
    double unscaledTime = 0.0;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    // Length of one physics step in game time. The project setting lives in
    // kiln::physicsStepSeconds (physics service); the loop reads it from here.
    float fixedDeltaTime = 0.02f;
    // Game time at the start of the physics step being run.
    double fixedTime = 0.0;
    bool inPhysicsStep = false;
    // At most this much game time is owed to physics per frame, so that one
    // slow frame does not start a spiral of ever longer catch-up steps.
    float maximumDeltaTime = 1.0f / 3.0f;
    // Frames per second the program's loop aims for; -1 leaves it to vsync.
    int targetFrameRate = -1;
    int64_t frameCount = 0;
};

}  // namespace kiln
