#pragma once
#include <glm/glm.hpp>

#include "core/component.h"
#include "core/entity.h"
#include "routine/routine.h"

// Moves the main camera up to the menu view and back, swapping the main
// menu for the select menu (the item selection) at the end of the move.
class GameMenu : public kiln::Component {
public:
    static inline GameMenu* instance = nullptr;

    kiln::Weak<kiln::Entity> buttonsCompound;
    kiln::Weak<kiln::Entity> selectMenu;
    kiln::Weak<kiln::Entity> mainMenu;
    glm::vec3 cameraNormalPosition{0.0f};
    glm::vec3 cameraMenuPosition{0.0f};

    // Seconds of game time a move takes, and how far up the menu view is.
    static constexpr float kMoveSeconds = 0.35f;
    static constexpr float kMenuHeight = 5.0f;

    void OnCreate() override;
    void OnDestroyed() override;

    void DetachMenuElements();
    void ActivateSelectMenu();
    void DeactivateSelectMenu();

    bool moving() const { return move_ != 0; }

private:
    void StartMove(bool in);
    kiln::Routine MenuAnimationMovement(bool inOut);

    kiln::RoutineId move_ = 0;
    bool captured_ = false;
};
