#pragma once
#include "core/world.h"

// The persistent audio controller as the scenes carry it: music and effects
// sources on child objects, routed through the mixer groups "Music" and
// "SFX" (exposed as "MusicVolume" and "SFXVolume"), with the game's own
// clips. Spawning it again where one lives leaves the first.
kiln::Entity& SpawnAudioController(kiln::World& world);
