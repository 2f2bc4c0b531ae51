#pragma once
#include "core/world.h"

// The race scene's framework panels, built over the race: the interface
// controller with the main menu (upgrade, play, links, settings and exit
// screens), the character selection and the race panel with its level flow
// (start counter, pause, win and loss dialogues). The characters' looks are
// put on the player's ball; the coin store and the leaderboard manager are
// made once and kept across scene loads.
void BuildMenus(kiln::World& world);

// The splash scene "SplashScreen": the game's title over the sand, and the
// splash controller that fades to "GamePlay".
void BuildSplashScene(kiln::World& world);

// Registers "SplashScreen", "GamePlay" (race and menus) and the framework's
// "LoadingScreen", which the route itself does not pass through.
void RegisterGameScenes(kiln::World& world);
