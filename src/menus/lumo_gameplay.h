#pragma once
#include "core/component.h"
#include "core/weak_ref.h"
#include "ui/text.h"

// The level flow of a race, on the race panel. GameManager forwards the
// race's score, win, loss and reward overrides here.
class Lumo_GamePlay : public kiln::Component {
public:
    // Shows GameManager.Score.
    kiln::Weak<kiln::Text> ScoreText;
    // Shows the credited or overriding reward amount.
    kiln::Weak<kiln::Text> RewardText;
    // Set by the first GameWin or GameLoose of a level; later calls are ignored.
    bool GameEnded = false;

    void UpdateScore();
    void GameWin();
    void GameLoose();
    void OverrideRewardsValue(int rewardVal);
};
