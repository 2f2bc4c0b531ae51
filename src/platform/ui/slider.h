#pragma once
#include <functional>
#include <vector>

#include "core/component.h"
#include "core/weak_ref.h"

namespace kiln {

class RectTransform;

// A horizontal value picker: dragging across its rectangle sets the value.
// The UI service stretches fillRect up to the value and moves handleRect to it.
class Slider : public Component {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    bool interactable = true;
    Weak<RectTransform> fillRect;
    Weak<RectTransform> handleRect;

    float value() const { return value_; }
    // Clamped (and rounded with wholeNumbers); listeners hear real changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v) { value_ = Constrain(v); }
    float normalizedValue() const;
    void SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * t); }
    void AddListener(std::function<void(float)> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }

private:
    float Constrain(float v) const;
    float value_ = 0.0f;
    std::vector<std::function<void(float)>> listeners_;
};

}  // namespace kiln
