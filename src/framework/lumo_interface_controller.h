#pragma once
#include "core/component.h"
#include "core/weak_ref.h"
#include "framework/lumo_enums.h"

namespace kiln {
class Entity;
}  // namespace kiln

// Switches the race scene's three top-level panels: main menu, character
// selection and race.
class Lumo_InterfaceController : public kiln::Component {
public:
    static inline Lumo_InterfaceController* Instance = nullptr;

    bool DontOverrideActivation = false;
    kiln::Weak<kiln::Entity> MainMenu;
    kiln::Weak<kiln::Entity> PlayerSelection;
    kiln::Weak<kiln::Entity> GamePlay;

    void StartMainMenu(Ostrel::Lumo::Scenes scene);
    void StartPlayerSelection();
    void StartGamePlay();
    // Hides and shows the race panel, which restarts its level flow.
    void ReloadGamePlay();
    // Resets the time scale, then swaps behind the fade (or at once when the
    // settings turn fades off).
    static void TogglePanels(kiln::Entity* hide, kiln::Entity* show);

    // A world torn down without removal hooks must not leave the pointer behind.
    ~Lumo_InterfaceController() override {
        if (Instance == this) Instance = nullptr;
    }
    void OnCreate() override;
    void OnDestroyed() override;
};
