/*
 * Holds the limits that Landing grades by and the pointer through which the scene's judge is
 * reached.
 */
#pragma once
#include "core/component.h"

class BallManager;

// The scene's landing judge.
class LandingManager : public kiln::Component {
public:
    static inline LandingManager* instance = nullptr;
    // Both limits are inclusive. This one must stay below the smooth limit, or no positive value
    // would grade as smooth.
    float perfect_landing_val = 1.4f;
    float smooth_landing_val = 4.0f;
    float stoppingCrashMagnitude = 6.0f;

    void OnCreate() override { instance = this; }
    void OnDestroyed() override {
        if (instance == this) instance = nullptr;
    }

    // landingValue is the speed lost through the contact.
    void Landing(float landingValue, BallManager& bm);
    // The four grade methods leave the combo alone; Landing changes it.
    void PerfectLanding(BallManager& bm);
    void SmoothLanding(BallManager& bm);
    void BadLanding(BallManager& bm);
    void CrashLanding(BallManager& bm);
};
