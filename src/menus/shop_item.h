#pragma once
#include <glm/glm.hpp>

#include "core/component.h"
#include "render/color.h"

namespace kiln {
class Sprite;
}

// One item of the special-points shop carousel.
class ShopItem : public kiln::Component {
public:
    int price = 0;  // special points
    kiln::Sprite* sprite = nullptr;
    glm::vec3 originalScale{1.0f};
    bool unlocked = false;
    bool unlockedByDefault = false;
    kiln::Color lockedColor{0.35f, 0.35f, 0.4f, 1.0f};

    void OnCreate() override;
    void OnFirstFrame() override;
    // Marks it owned and charges it through the shop; false when it was
    // owned already or the points do not cover it.
    bool Buy();
    float width() const;
};
