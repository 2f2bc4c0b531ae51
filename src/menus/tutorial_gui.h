#pragma once
#include <string>

#include "core/component.h"
#include "core/weak_ref.h"

namespace kiln {
class Button;
}

// The how-to-play panel: holds the game at time scale 0 while it is shown;
// opened on its own once per installation.
class TutorialGUI : public kiln::Component {
public:
    std::string tutorialShownPrefKey = "TUTORIALSHOWN";
    kiln::Weak<kiln::Button> soundButton;
    std::string soundEnabledImage = "ui_sound_on";
    std::string soundDisabledImage = "ui_sound_off";

    void Activate();
    void Deactivate();
    void ShowIfNeverAppeared();
    bool tutorialShown() const;
    void OnFrame() override;

    void OnCloseButtonClick();
    void onHomeButtonClick();
    // Switches the game's sound, the same switch the pause panel uses, so
    // the choice is not undone by the next frame.
    void OnSoundButtonClick();
};
