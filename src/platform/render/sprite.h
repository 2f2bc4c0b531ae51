#pragma once
#include <string>

#include <glm/glm.hpp>

#include "core/component.h"
#include "render/color.h"

namespace kiln {

// A textured quad of `size` world units centred on the entity's origin
// (pivot moves the centre, in units of size), tinted by color.
class Sprite : public Component {
public:
    std::string texture;  // empty: a plain quad of color
    Color color{1.0f};
    glm::vec2 size{1.0f, 1.0f};
    glm::vec2 pivot{0.5f, 0.5f};
    int sortingOrder = 0;
    bool flipX = false;
};

}  // namespace kiln
