#pragma once
#include "core/component.h"
#include "routine/routine.h"

// The template's race-state keeper: menu, game, game over (and shop, which
// nothing enters). Its start and game-over steps drive the template panels.
class PembleGameManager final : public kiln::Component {
public:
    enum class GameState : int { menu = 0, game = 1, gameover = 2, shop = 3 };

    static inline PembleGameManager* instance = nullptr;

    GameState gameState = GameState::menu;
    bool oneMoreChanceUsed = false;
    // Seconds before a start is accepted; counts down to -1 and stops there.
    float timeForStartGame = 0.5f;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDestroyed() override;

    // A start is accepted once timeForStartGame has run down to 0.
    bool StartAccepted() const { return timeForStartGame <= 0.0f; }
    void StartGame();
    void ResetGame(bool resetScore, bool resetOneMoreChance);
    // The state changes at once; the panels change after delay seconds.
    void GameOver(float delay);

private:
    kiln::Routine GameOverSequence(float delay);
};
