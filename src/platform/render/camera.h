#pragma once
#include "core/component.h"
#include "render/color.h"

namespace kiln {

// An orthographic camera looking along +z at the z = 0 plane from its
// entity's position. orthographicSize is half the visible height in world units.
class Camera : public Component {
public:
    float orthographicSize = 5.0f;
    Color backgroundColor{0.5f, 0.7f, 0.9f, 1.0f};
    int depth = 0;
};

}  // namespace kiln
