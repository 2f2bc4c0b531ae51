#pragma once
#include "core/component.h"
#include "framework/callback_list.h"

// The persistent fade system: one live instance per process, kept across
// scene loads; a second one destroys its object as soon as it is created.
class FadeSystem : public kiln::Component {
public:
    static inline FadeSystem* Instance = nullptr;

    // Raised when a fade-out has covered the screen.
    CallbackList OnSceneLoaded;

    void OnCreate() override;
    void OnDestroyed() override;
};
