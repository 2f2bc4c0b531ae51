#pragma once
#include "core/component.h"
#include "framework/callback_list.h"

// The first scene: waits for the save record, plays the splash sound, then
// fades to "GamePlay" after WaitTime seconds of game time.
class Lumo_SplashScreen : public kiln::Component {
public:
    float WaitTime = 3.0f;

    void OnFirstFrame() override;

private:
    void InitializeStep();
    kiln::Routine SplashSequence();

    CallbackList::Handle subscription_ = 0;
};
