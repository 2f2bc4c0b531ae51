#pragma once
#include <string>

#include <glm/glm.hpp>

#include "core/component.h"
#include "render/color.h"

namespace kiln {

// A textured quad of `size` world units centred on the entity's origin
// (pivot moves the centre, in units of size), tinted by color. The quad lies
// in the entity's local x/y plane and is drawn with the entity's full 3D
// transform, so a sprite turning about its y axis narrows on screen.
class Sprite : public Component {
public:
    std::string texture;  // empty: a plain quad of color
    Color color{1.0f};
    glm::vec2 size{1.0f, 1.0f};
    glm::vec2 pivot{0.5f, 0.5f};
    int sortingOrder = 0;
    bool flipX = false;

    ~Sprite() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace kiln
