/*
 * Moves the game between its states and tells the score, GUI, sound and event objects about it.
 * StartGame resets and announces a game, calling into GameEventsCollection, whose own GameOver
 * comes back to GameOver here. The end of a game runs as a routine, so its panels can wait.
 */
#include "race/pemble_game_manager.h"

#include "core/world.h"
#include "menus/gui_manager.h"
#include "menus/sounds_manager.h"
#include "race/game_events_collection.h"
#include "race/score_handler.h"

namespace {
constexpr int kTargetFrameRate = 60;
constexpr float kCountdownFloor = -1.0f;
}  // namespace

void PembleGameManager::OnCreate() {
    instance = this;
}

void PembleGameManager::OnDestroyed() {
    if (instance == this) instance = nullptr;
}

void PembleGameManager::OnFirstFrame() {
    world().time().targetFrameRate = kTargetFrameRate;
}

void PembleGameManager::OnFrame() {
    // Counts down past zero and stops at about -1; the last step may overshoot by part of a frame.
    if (timeForStartGame > kCountdownFloor) timeForStartGame -= world().time().deltaTime;
}

void PembleGameManager::StartGame() {
    ResetGame(true, true);
    if (ScoreHandler::instance) ScoreHandler::instance->incrementNumberOfGames();
    if (GUIManager::instance) GUIManager::instance->ShowInGameGUI();
    if (GameEventsCollection::instance) GameEventsCollection::instance->StartGame();
    // Set last, so everything called above still sees the previous state.
    gameState = GameState::game;
}

void PembleGameManager::ResetGame(bool resetScore, bool resetOneMoreChance) {
    if (resetOneMoreChance) oneMoreChanceUsed = false;
    if (resetScore && ScoreHandler::instance) ScoreHandler::instance->reset();
}

void PembleGameManager::GameOver(float delay) {
    // Changed before the routine starts, so the state is already gameover during the delay.
    gameState = GameState::gameover;
    StartRoutine(GameOverSequence(delay));
}

kiln::Routine PembleGameManager::GameOverSequence(float delay) {
    // A delay of 0 or less goes straight on. The managers are looked up after the wait, as they
    // may change while it runs.
    if (delay > 0.0f) co_await kiln::WaitSeconds(delay);
    if (SoundsManager::instance) SoundsManager::instance->PlayGameOverSound();
    if (GUIManager::instance) {
        GUIManager::instance->ShowGameOverGUI();
        GUIManager::instance->HideInGameGUI();
    }
}
