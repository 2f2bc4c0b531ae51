#pragma once
#include "core/component.h"
#include "core/entity.h"
#include "render/color.h"

// The sky colour and decoration of the normal and the special world.
class WorldProperties final : public kiln::Component {
public:
    static inline WorldProperties* instance = nullptr;

    kiln::Color camBackgroundColor{0.55f, 0.78f, 0.95f, 1.0f};
    kiln::Color camBackgroundSpecialColor{0.16f, 0.12f, 0.30f, 1.0f};
    kiln::Weak<kiln::Entity> normalWorld;
    kiln::Weak<kiln::Entity> specialWorld;

    void OnFirstFrame() override;
    void OnDestroyed() override;
    void ActivateNormal();
    void ActivateSpecial();

private:
    void Activate(bool special);
};
