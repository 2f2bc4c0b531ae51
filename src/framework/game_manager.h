#pragma once
#include "core/weak_ref.h"
#include "framework/callback_list.h"
#include "framework/lumo_enums.h"

class LevelFlow;
namespace kiln {
class Component;
}  // namespace kiln

// The session object of one run of the app: created on first access, never
// destroyed, never saved. Reaches the running world through kiln::World::Current().
class GameManager {
public:
    static GameManager& Instance();
    // Tests only: forgets the session object so the next Instance() builds a new one.
    static void ResetForTests();

    CallbackList OnGameInitialized;
    CallbackList OnStartCounterCompleted;
    int CurrentLevel = 1;
    int CurrentPlayer = 0;
    int Score = 0;
    bool FirstLaunch = true;
    int PlayCount = 0;
    float Gravity = 22.0f;
    float GravityModifier = 0.5f;
    float WindResistance = -6.5f;
    Ostrel::Lumo::Scenes NextSceneToLoad = Ostrel::Lumo::Scenes::SplashScreen;
    int distanceCovered = 0;
    int EndDistanceScore = 0;

    void InitializeGame();
    bool IsSFXControllerAvailable() const;
    void InitializeGC();
    void StartCounterComplete();
    void UpdateScore(int ScoreValue);
    void GameWin();
    void GameLoose();
    void UpdateRewards(int RewardAmount);

private:
    GameManager();
    // The level flow of the running race scene and the life of its component.
    LevelFlow* GC = nullptr;
    kiln::Weak<kiln::Component> gcLife_;
    LevelFlow* LiveLevelFlow() const;
};
