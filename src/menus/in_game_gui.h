#pragma once
#include "core/component.h"
#include "core/weak_ref.h"

namespace kiln {
class Text;
}

// The in-race panel: the game's score and the special points, with the
// pause and tutorial buttons.
class InGameGUI : public kiln::Component {
public:
    static inline InGameGUI* instance = nullptr;

    kiln::Weak<kiln::Text> scoreText;
    kiln::Weak<kiln::Text> specialPointsText;

    void OnCreate() override { instance = this; }
    void OnFrame() override;
    void OnDestroyed() override {
        if (instance == this) instance = nullptr;
    }

    void OnPauseButtonClick();
    void OnTutorialButtonClick();

private:
    int shownScore_ = -1;
    int shownPoints_ = -1;
};
