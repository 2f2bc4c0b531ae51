#pragma once

namespace kiln {

// Box2D times every world step, island and sub-step for its profile
// (b2World::GetProfile) with gettimeofday: a tenth of a headless race goes
// into reading a clock for figures nothing reads. This points the physics
// library's own gettimeofday calls (and only those) at a clock that reads
// zero, so the profile stays at zero and the steps are unchanged. Done once
// per process; true when the library's calls were redirected.
bool SilenceBox2dStepTimers();

}  // namespace kiln
