#pragma once
#include "core/component.h"
#include "core/entity.h"

// The template's panel set of the race scene. Panels are entities shown and
// hidden as a whole.
class GUIManager final : public kiln::Component {
public:
    static inline GUIManager* instance = nullptr;

    kiln::Weak<kiln::Entity> tutorialGUI;
    kiln::Weak<kiln::Entity> pauseGUI;
    kiln::Weak<kiln::Entity> shopGUI;
    kiln::Weak<kiln::Entity> gameOverGUI;
    kiln::Weak<kiln::Entity> mainMenuGUI;
    kiln::Weak<kiln::Entity> oneMoreChanceGUI;
    kiln::Weak<kiln::Entity> inGameGUI;

    void OnCreate() override;
    void OnDestroyed() override;

    void ShowInGameGUI();
    void HideInGameGUI();
    void ShowGameOverGUI();
    void HideGameOverGUI();
    void ShowOneMoreChanceGUI();
    void HideOneMoreChanceGUI();
    void ShowTutorialGUI();
    void HideTutorialGUI();
    void ShowPauseGUI();
    // The shop panel, its camera and scrolling, then the carousel's activation.
    void ShowShopGUI();
    // Also puts the race state back to the menu.
    void ShowMainMenuGUI();
};
