#pragma once
#include <glm/glm.hpp>

#include "ui/image.h"

namespace kiln {

// The visible part of a filled image as a triangle fan (vertex 0 is shared
// by every triangle). rect is x, y, w, h with y up; uv are the matching
// texture coordinates (0 .. 1, v up). Returns the vertex count (0: nothing).
inline constexpr int kMaxFillVertices = 8;
int FillPolygon(const glm::vec4& rect, FillMethod method, float amount, int origin, bool clockwise,
                glm::vec2 points[kMaxFillVertices], glm::vec2 uv[kMaxFillVertices]);

}  // namespace kiln
