#pragma once
#include <cstdint>

#include <glm/glm.hpp>

namespace kiln {

// RGBA, each channel 0 .. 1.
using Color = glm::vec4;

// 0xRRGGBB or 0xRRGGBBAA style construction.
inline Color ColorFromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

}  // namespace kiln
