#pragma once
#include <glm/glm.hpp>

#include "core/component.h"

namespace kiln {

// The root of a UI tree, drawn over the cameras. Its rectangle is the whole
// output; its units scale with the output so that referenceResolution fits
// in portrait and landscape alike: the scale blends the width ratio (match
// 0) and the height ratio (match 1) geometrically.
class Canvas : public Component {
public:
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.5f;
    // Canvases draw lowest first; ties in the order they became live.
    int sortingOrder = 0;

    // Screen pixels per canvas unit for an output of screenSize pixels.
    float ScaleFor(glm::vec2 screenSize) const;

    ~Canvas() override;
    void OnEnable() override;
    void OnDisable() override;
};

// Fades a UI subtree and can make it let touches through.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool blocksRaycasts = true;
    bool interactable = true;
};

}  // namespace kiln
