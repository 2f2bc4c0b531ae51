#pragma once
#include "core/component.h"

// Gives the player's standings row the look the player's racer wears in the
// race: the chosen character's ball, or the item menu's ball worn over it.
// On the race panel: its look is settled when a level starts.
class PlayerStandingsLook : public kiln::Component {
public:
    // On the frame after the panel opens: the level flow has put the chosen
    // character on by then, whatever order the two start in.
    void OnEnable() override { pending_ = true; }
    void OnFrame() override;

private:
    bool pending_ = false;
};
