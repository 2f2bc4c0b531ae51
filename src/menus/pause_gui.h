#pragma once
#include <string>

#include "core/component.h"
#include "core/weak_ref.h"

namespace kiln {
class Button;
}

// The pause panel: holds the game at time scale 0 while it is shown.
class PauseGUI : public kiln::Component {
public:
    kiln::Weak<kiln::Button> soundButton;
    std::string soundEnabledImage = "ui_sound_on";
    std::string soundDisabledImage = "ui_sound_off";
    float timeScaleBeforePause = 1.0f;

    void Activate();
    void Deactivate();
    void OnFrame() override;

    void OnCloseButtonClick();
    void onHomeButtonClick();
    void OnSoundButtonClick();
};

// Shows on a sound button's image whether the game's sound is on.
void ShowSoundState(const kiln::Weak<kiln::Button>& button, const std::string& on, const std::string& off);
