#include "menus/lumo_gameplay.h"

#include <string>

#include "framework/game_manager.h"

void Lumo_GamePlay::UpdateScore() {
    if (auto* text = ScoreText.get()) text->SetText(std::to_string(GameManager::Instance().Score));
}

void Lumo_GamePlay::GameWin() {
    if (GameEnded) return;
    GameEnded = true;
}

void Lumo_GamePlay::GameLoose() {
    if (GameEnded) return;
    GameEnded = true;
}

void Lumo_GamePlay::OverrideRewardsValue(int rewardVal) {
    if (auto* text = RewardText.get()) text->SetText(std::to_string(rewardVal));
}
