#pragma once
#include "core/component.h"
#include "core/entity.h"

// Switches a racer's fire and trail effects.
class CurrentBallGraphic : public kiln::Component {
public:
    kiln::Weak<kiln::Entity> specialFireParticle;
    kiln::Weak<kiln::Entity> trail;

    void OnCreate() override { Reset(); }
    // Shows the fire effect.
    void ActivateSpecial();
    // Hides fire and trail.
    void Reset();
};
