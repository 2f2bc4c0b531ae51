#pragma once
#include <string>

#include "core/component.h"
#include "render/color.h"

namespace kiln {

enum class FillMethod { None, Horizontal, Vertical, Radial };

// A UI image filling its rectangle; fillAmount (0 .. 1) shows that part of it.
class Image : public Component {
public:
    std::string texture;  // empty: a plain rectangle of color
    Color color{1.0f};
    FillMethod fillMethod = FillMethod::None;
    void SetFillAmount(float amount) { fillAmount_ = amount < 0.0f ? 0.0f : (amount > 1.0f ? 1.0f : amount); }
    float fillAmount() const { return fillAmount_; }
    bool raycastTarget = true;
    // Horizontal: 0 fills from the left, 1 from the right. Vertical: 0 from
    // the bottom, 1 from the top. Radial: 0 starts at the top.
    int fillOrigin = 0;
    bool fillClockwise = true;

private:
    float fillAmount_ = 1.0f;
};

}  // namespace kiln
