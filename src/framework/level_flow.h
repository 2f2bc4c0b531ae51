#pragma once

// What the session forwards race results to. The race scene's level flow
// (a scene component) implements it; GameManager::InitializeGC finds it among
// the live components, so the framework never names the menus.
class LevelFlow {
public:
    virtual ~LevelFlow() = default;
    virtual void UpdateScore() = 0;
    virtual void GameWin() = 0;
    virtual void GameLoose() = 0;
    virtual void OverrideRewardsValue(int rewardVal) = 0;
};
