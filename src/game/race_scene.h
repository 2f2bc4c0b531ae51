#pragma once
#include "core/world.h"

// Registers the race scene "GamePlay": camera, judge, racer registry, the
// track generator and the player's racer (tagged "Player", named "YOU").
void RegisterRaceScene(kiln::World& world);

// The name the player's racer carries in the scene and the standings.
inline constexpr const char* kPlayerRacerName = "YOU";
