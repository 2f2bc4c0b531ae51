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

    // Set by the UI service's layout every frame: the element's rectangle in
    // screen pixels (x, y of the bottom left corner, width, height; origin
    // at the bottom left of the output, y up).
    glm::vec4 screenRect{0.0f};
    bool ContainsScreenPoint(glm::vec2 p) const {
        return p.x >= screenRect.x && p.y >= screenRect.y && p.x <= screenRect.x + screenRect.z &&
               p.y <= screenRect.y + screenRect.w;
    }

    // The rectangle (x, y, w, h) of an element inside parent, both in the
    // parent's units.
    glm::vec4 RectIn(const glm::vec4& parent) const {
        const glm::vec2 a0(parent.x + anchorMin.x * parent.z, parent.y + anchorMin.y * parent.w);
        const glm::vec2 a1(parent.x + anchorMax.x * parent.z, parent.y + anchorMax.y * parent.w);
        const glm::vec2 size = a1 - a0 + sizeDelta;
        const glm::vec2 at = a0 + (a1 - a0) * pivot + anchoredPosition - size * pivot;
        return {at.x, at.y, size.x, size.y};
    }
};

}  // namespace kiln
