#pragma once
#include <string>

#include <glm/glm.hpp>

#include "core/component.h"
#include "render/color.h"

namespace kiln {

// A texture shown as it is over its rectangle; uvRect (x, y, w, h in 0 .. 1,
// y from the top) picks the part of the texture.
class RawImage : public Component {
public:
    std::string texture;
    Color color{1.0f};
    glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};
    bool raycastTarget = true;
};

}  // namespace kiln
