#pragma once

namespace kiln {

// Gives the calling thread a lower scheduling priority than the game
// thread's. Work that only prepares something for later (opening a library,
// checking a file) then runs on a free core, or in the frame loop's idle
// time, instead of taking turns with the frame on the same core.
void LowerThisThreadsPriority();

}  // namespace kiln
