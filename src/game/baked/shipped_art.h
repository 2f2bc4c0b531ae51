#pragma once
#include "render/texture_registry.h"

// Registers the game's art as the program ships it: the images the build
// baked, uploaded straight from the program's data (nothing is painted or
// copied). A build without them registers the painters instead.
void RegisterShippedArt(kiln::TextureRegistry& registry);
