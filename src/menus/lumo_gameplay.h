#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/component.h"
#include "core/weak_ref.h"
#include "framework/callback_list.h"
#include "framework/level_flow.h"
#include "framework/lumo_enums.h"

namespace kiln {
class Entity;
class Image;
class Text;
class Button;
class Transform;
}  // namespace kiln

namespace Ostrel::Lumo::GamePlay {
struct RewardData {
    CurrencyTypes RewardType = CurrencyTypes::Coins;
    int BaseAmount = 0;
    bool EnableRewardMultiplier = false;
    RewardMultipliers MultiplierCondition = RewardMultipliers::Level;
    bool IsMultiplierEnabled() const { return EnableRewardMultiplier; }
};

// A racer object of the race panel, indexed by character number.
struct PlayerAttributes {
    kiln::Weak<kiln::Entity> PlayerObject;
    std::string GetPlayerName() const;
};
}  // namespace Ostrel::Lumo::GamePlay

// The level flow of a race, on the race panel: start counter, score, win and
// loss dialogues with rewards, revive offer, pause, leaving and restarting,
// and the distance count-up into the saved level progression.
class Lumo_GamePlay : public kiln::Component, public LevelFlow {
public:
    using RewardData = Ostrel::Lumo::GamePlay::RewardData;
    using PlayerAttributes = Ostrel::Lumo::GamePlay::PlayerAttributes;

    static inline Lumo_GamePlay* instance = nullptr;

    bool DeactivateOnStart = false;
    std::vector<PlayerAttributes> Players;
    bool RandomSpawn = false;
    std::vector<kiln::Transform*> SpawnPoints;
    int GameTime = 0;
    float DistanceSpeed = 1.0f;
    kiln::Weak<kiln::Text> CurrentLevelText, NextLevelText, DistanceProgressText;
    kiln::Weak<kiln::Image> DistanceProgressFill;
    bool DistanceUpdate = false;
    int distanceValue = 0;
    int length = 1;
    bool EnableStartCounter = false;
    bool EnableScoring = false;
    bool EnableSublevelSystem = false;
    int TotalSubLevels = 3;
    bool EnableRewardSystem = false;
    RewardData GameReward;
    bool EnableReviveSystem = false;
    int ReviveCountdown = 5;
    float GameWinDelay = 0.0f;
    float GameLooseDelay = 0.0f;
    kiln::Weak<kiln::Entity> ScorePanel;
    kiln::Weak<kiln::Text> ScoreText;
    kiln::Weak<kiln::Entity> SubLevelPanel;
    kiln::Weak<kiln::Text> SubCurrentLevel, SubNextLevel;
    kiln::Weak<kiln::Image> SubLevelProgress;
    kiln::Weak<kiln::Entity> StartCounterObject;
    kiln::Weak<kiln::Text> StartCounterText;
    kiln::Weak<kiln::Entity> PauseDialogue, ExitDialogue, RewardPanel;
    kiln::Weak<kiln::Text> RewardText;
    kiln::Weak<kiln::Entity> GameWinDialogue, GameWinTitleObject, SubLevelWinTitleObject, GameWinMenuButton,
        GameWinNextButton, GameLooseDialogue;
    kiln::Weak<kiln::Entity> ReviveButton;
    kiln::Weak<kiln::Image> ReviveFill;
    kiln::Weak<kiln::Entity> currentPlayerObj;
    int currentPlayer = 0;
    int currentLevel = 1;
    int startCounter = 3;
    int currentSublevel = 0;
    int reviveCounter = 0;
    int rewardAmount = 0;
    bool GameEnded = false;

    // Puts the crashed racer back on the track (bound by the scene).
    std::function<void()> OnRevive;

    // --- forwarded by GameManager ---
    void UpdateScore() override;
    void GameWin() override;
    void GameLoose() override;
    void OverrideRewardsValue(int rewardVal) override;

    // --- buttons ---
    void PauseGame();
    void ResumeGame();
    void LoadMainMenu();
    void ReloadGame();
    // The revive button: a rewarded video, then the racer goes on.
    void ReviveWithVideo();
    // Clears the ended state and the pending loss; the race goes on.
    void Revive();
    void ButtonPressedSFX();
    void IncreaseTime() { GameTime += 30; }
    bool IsRewardsEnabled() const { return EnableRewardSystem; }
    bool IsSublevelCompleted();
    void CalculateRewards(bool win);

    // Coins credited for this race so far (reward and, after a win, the
    // picked-up coins); "win", "loss" or "" while the race runs.
    int creditedCoins() const { return credited_; }
    const char* outcome() const;
    // The win's count-up has finished (or there was a loss): the race's
    // progress is all in the save.
    bool settled() const;
    bool paused() const { return paused_; }

    // A world torn down without removal hooks must not leave the pointer behind.
    ~Lumo_GamePlay() override {
        if (instance == this) instance = nullptr;
    }
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroyed() override;
    void OnFrame() override;

private:
    enum class Outcome { None, Win, Loss };

    void InitializeAds();
    void InitializeController();
    void InitializeVariables();
    void InitializeUI();
    void ActivatePlayer();
    void SpawnPlayer();
    void UpdateSubLevelUI();
    void UpdateLevels();
    void UpdateFillDistance();
    void CountDistanceStep();
    void CreditWin();
    void CreditLoss();
    // A pending win or loss, or a running count-up, is credited at once.
    void SettlePendingOutcome();
    void StopLevelSequences();

    kiln::Routine StartCounter();
    kiln::Routine StartReviveCountdown();
    kiln::Routine GameWinLogic();
    kiln::Routine GameLooseLogic();

    CallbackList::Handle subscription_ = 0;
    kiln::RoutineId counterRoutine_ = 0, reviveRoutine_ = 0, winRoutine_ = 0, looseRoutine_ = 0;
    Outcome outcome_ = Outcome::None;
    bool winCredited_ = false;
    bool lossRewardPaid_ = false;
    bool leaving_ = false;
    bool paused_ = false;
    bool reviving_ = false;
    int credited_ = 0;
};
