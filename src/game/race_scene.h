#pragma once
#include "core/world.h"

// Registers the race scene "GamePlay": the camera on its rig, judge, racer
// registry, the track generator, the five racers of kRaceRacers
// (the player tagged "Player", named "YOU"), the WorldGraphicsManager whose
// scene ball is the player's visible ball, the crown, the progress bar and
// the standings panel; then the scenery, the race feedback (messages, combo
// caption, bonus lines), the crash judge of the player's racer and the
// watch on the camera's view.
void RegisterRaceScene(kiln::World& world);
// Builds the race scene's content into the world being loaded.
void BuildRaceScene(kiln::World& world);

// The name the player's racer carries in the scene and the standings.
inline constexpr const char* kPlayerRacerName = "YOU";
