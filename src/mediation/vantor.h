#pragma once
#include "core/component.h"

// The mediation wrapper: one live instance per process, kept across scene
// loads; a second one destroys its object as soon as it is created.
class Vantor : public kiln::Component {
public:
    static inline Vantor* Instance = nullptr;

    // True once the ad SDK has been started with a mediation key.
    bool IsInitialized = false;

    void OnCreate() override;
    void OnDestroyed() override;
};
