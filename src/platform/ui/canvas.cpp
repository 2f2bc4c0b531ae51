/*
 * Turns an output size into a canvas scale, and keeps enabled canvases in a shared live list until
 * they are disabled or destroyed.
 */
#include "ui/canvas.h"

#include <cmath>

#include "render/live_list.h"

namespace kiln {

float Canvas::ScaleFor(glm::vec2 screen) const {
    if (screen.x <= 0.0f || screen.y <= 0.0f || referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f)
        return 1.0f;
    const float w = std::log2(screen.x / referenceResolution.x);
    const float h = std::log2(screen.y / referenceResolution.y);
    // With match 0.5, half the reference height at full width gives w = 0, h = -1 and a scale of
    // 2^-0.5, about 0.71.
    return std::exp2(w + (h - w) * matchWidthOrHeight);
}

Canvas::~Canvas() { LiveList<Canvas>::Of().Remove(this); }
void Canvas::OnEnable() { LiveList<Canvas>::Of().Add(this); }
void Canvas::OnDisable() { LiveList<Canvas>::Of().Remove(this); }

}  // namespace kiln
