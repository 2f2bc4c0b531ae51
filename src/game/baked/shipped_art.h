#pragma once
#include "render/texture_registry.h"

// Registers the game's art as the program ships it: the images the build
// baked, copied out the first time each is drawn (headless runs copy
// nothing). A build without them registers the painters instead.
void RegisterShippedArt(kiln::TextureRegistry& registry);
