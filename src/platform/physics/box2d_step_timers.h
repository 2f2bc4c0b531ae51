#pragma once

namespace kiln {

// Box2D times every world step, island and sub-step for its profile
// (b2World::GetProfile) with gettimeofday: a tenth of a headless race goes
// into reading a clock for figures nothing reads. This points the physics
// library's own calls of gettimeofday and of its timer's members (and only
// those) at stand-ins that read zero, so the profile stays at zero, a timer
// costs a call and a return, and the steps are unchanged. Done once per
// process; true when the library's clock calls were redirected.
bool SilenceBox2dStepTimers();

}  // namespace kiln
