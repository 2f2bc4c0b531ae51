#pragma once
#include "core/component.h"
#include "core/transform.h"
#include "core/weak_ref.h"

class BallManager;

// Drives a rival's touch. Its presence on a racer marks the racer as a rival
// that starts out touching. Each frame it presses while slow on the ground,
// lets go in the air once faster than the player or when a boost starts, and
// never holds longer than MaxHoldTime at a stretch.
class AIController : public kiln::Component {
public:
    BallManager* BM = nullptr;
    BallManager* BM_Player = nullptr;
    kiln::Transform* Self = nullptr;
    // Seconds.
    float MaxHoldTime = 3.0f;
    float CurrentHoldTime = 0.0f;
    bool InputActive = false;

    void OnFirstFrame() override;
    void OnFrame() override;

    // Rivals never trail the player's combo for long.
    void SetCombo();
    // Releases the start press two seconds from now.
    void InvokeInput();
    void DisableInput();

private:
    // Keeps BM_Player from outliving the player's racer.
    kiln::Weak<BallManager> player_;
};
