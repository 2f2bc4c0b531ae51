#pragma once
#include <glm/glm.hpp>

#include "core/component.h"

namespace kiln {

// Placement of a UI element inside its parent's rectangle, in canvas units.
// anchorMin/anchorMax are fractions of the parent rectangle (0,0 bottom left);
// the element's rectangle is the anchored area grown by sizeDelta and moved
// by anchoredPosition; pivot is the point that anchoredPosition places.
class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};
    glm::vec2 pivot{0.5f, 0.5f};
};

}  // namespace kiln
