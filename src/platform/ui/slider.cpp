/*
 * Bounds a slider's value to its range, whichever end is the larger, and tells the listeners of
 * each real change.
 */
#include "ui/slider.h"

#include <algorithm>
#include <cmath>

namespace kiln {

float Slider::Constrain(float v) const {
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
    v = Constrain(v);
    if (v == value_) return;
    value_ = v;
    // Calls go through a copy, so a listener may add or remove listeners.
    auto snapshot = listeners_;
    for (auto& fn : snapshot) fn(value_);
}

float Slider::normalizedValue() const {
    return maxValue == minValue ? 0.0f : std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

}  // namespace kiln
