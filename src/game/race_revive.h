#pragma once
namespace kiln {
class World;
}  // namespace kiln

// Puts the crashed player's racer back on the track: above the point where
// it fell, moving forward at its top speed, with its ball shown again.
// Nothing happens when the racer has not crashed.
void ReviveRacer(kiln::World& world);
