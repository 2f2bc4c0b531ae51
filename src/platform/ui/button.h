#pragma once
#include <functional>
#include <vector>

#include "core/component.h"

namespace kiln {

// A clickable UI element; its hit area is its entity's RectTransform.
class Button : public Component {
public:
    bool interactable = true;
    void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }
    // Runs the listeners if the button is interactable and active.
    void Click() {
        if (!interactable || !isActiveAndEnabled()) return;
        auto snapshot = listeners_;
        for (auto& fn : snapshot) fn();
    }

private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace kiln
