#pragma once

namespace kiln {

// Length of one physics step in seconds of game time: the project setting.
// The physics service writes it into FrameTime::fixedDeltaTime when it joins
// a world. 0.02 s keeps a fast racer (up to ~40 m/s) under one ball radius of
// travel per step, so landings resolve without tunnelling.
inline constexpr float physicsStepSeconds = 0.02f;

// Solver iterations per step (Box2D's recommended values).
inline constexpr int physicsVelocityIterations = 8;
inline constexpr int physicsPositionIterations = 3;

// Box2D rejects chain edges shorter than its linear slop (5 mm); shorter
// edges are merged away when a chain is built.
inline constexpr float minChainEdgeLength = 0.006f;

}  // namespace kiln
