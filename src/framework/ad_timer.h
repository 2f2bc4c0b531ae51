#pragma once
#include "core/component.h"

// Paces the ad shown after a race: canShow turns true once MaxTime seconds
// of real time have passed since start or the last reset. One live
// instance, kept across scene loads.
class AdTimer : public kiln::Component {
public:
    static inline AdTimer* Instance = nullptr;

    bool canShow = false;
    float MaxTime = 30.0f;
    float Timer = 0.0f;

    void ResetAdTimer();
    // True when a live timer allows the ad.
    static bool AllowsAd() { return Instance && !Instance->destroyed() && Instance->canShow; }

    // A world torn down without removal hooks must not leave the pointer behind.
    ~AdTimer() override {
        if (Instance == this) Instance = nullptr;
    }
    void OnCreate() override;
    void OnDestroyed() override;
    void OnFrame() override;
};
