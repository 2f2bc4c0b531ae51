#pragma once
#include "core/world.h"

// The framework's loading scene "LoadingScreen": the game's title over the
// sand, a bar with its fill and a loading icon, and the loading-screen
// controller that loads whatever GameManager.NextSceneToLoad names. The
// game's own route does not pass through it.
void BuildLoadingScene(kiln::World& world);
