#pragma once
#include <functional>
#include <vector>

#include "core/component.h"
#include "core/entity.h"
#include "core/weak_ref.h"

namespace kiln {

// An on/off UI switch; listeners hear every change of isOn.
class Toggle : public Component {
public:
    bool interactable = true;
    // Shown while on (the check mark), hidden while off, by the UI service.
    Weak<Entity> graphic;
    bool isOn() const { return isOn_; }
    void SetIsOn(bool on) {
        if (on == isOn_) return;
        isOn_ = on;
        auto snapshot = listeners_;
        for (auto& fn : snapshot) fn(isOn_);
    }
    // Sets the state without telling the listeners.
    void SetIsOnWithoutNotify(bool on) { isOn_ = on; }
    void AddListener(std::function<void(bool)> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }
    void Click() {
        if (interactable && isActiveAndEnabled()) SetIsOn(!isOn_);
    }

private:
    bool isOn_ = true;
    std::vector<std::function<void(bool)>> listeners_;
};

}  // namespace kiln
