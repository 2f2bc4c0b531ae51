#pragma once
#include <string>

#include "render/color.h"

namespace kiln {

// Registers a texture named name showing text in the UI font, painted the
// first time it is drawn: lets sprites carry labels in the world (distance
// markers). Colour tags are not read.
void RegisterTextTexture(const std::string& name, const std::string& text, int pixelSize, const Color& color);

}  // namespace kiln
