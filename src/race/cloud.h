#pragma once
#include <glm/glm.hpp>

#include "core/component.h"

namespace kiln {
class Sprite;
}

// One cloud of the recycled row: it drifts left and, once past the left edge,
// hands itself back to the CloudManager to be placed at the right end.
class Cloud : public kiln::Component {
public:
    kiln::Sprite* spriteRenderer = nullptr;
    glm::vec2 randomMovementSpeed{-1.0f, -10.0f};
    glm::vec2 randomScale{0.5f, 1.5f};
    glm::vec2 randomAlpha{0.2f, 0.65f};
    float ySpawnVariation = 0.5f;
    // Units per second before the factor 10 of the drift.
    float movementSpeed = 0.0f;

    void OnFirstFrame() override;
    void OnFrame() override;
    void RandomizeCloud();
};
