/*
 * Passes race events on to the score, bonus line and game managers. Each receiver is looked up at
 * the moment of the call and skipped if absent, so the hub works in a scene that lacks some of
 * them. StartGame only records that play has begun.
 */
#include "race/game_events_collection.h"

#include "core/world.h"
#include "race/bonus_lines_manager.h"
#include "input/input.h"
#include "race/pemble_game_manager.h"
#include "race/score_handler.h"


namespace {
constexpr float kGameOverPanelDelay = 0.5f;
}

void GameEventsCollection::OnCreate() {
    instance = this;
}

void GameEventsCollection::OnDestroyed() {
    // If a newer object has already taken over the pointer, the old one must not clear it.
    if (instance == this) instance = nullptr;
}

void GameEventsCollection::OnFrame() {
    // Developer shortcut: Space restarts the scene.
    if (kiln::Input::keyDown(kiln::Key::Space) && !world().activeScene().empty()) {
        world().LoadScene(world().activeScene());
    }
}

void GameEventsCollection::StartGame() {
    gameStarted = true;
}

void GameEventsCollection::IncreasePoint(int val) {
    if (ScoreHandler::instance) ScoreHandler::instance->increaseScore(val);
}

void GameEventsCollection::GetSpecialPoints(int value) {
    if (ScoreHandler::instance) ScoreHandler::instance->increaseSpecialPoints(value);
}

void GameEventsCollection::GameOver() {
    if (BonusLinesManager::instance) BonusLinesManager::instance->FadeBottomLine(false);
    // The game is over at once; the delay of 0.5 s holds back only the sound and the panels.
    if (PembleGameManager::instance) PembleGameManager::instance->GameOver(kGameOverPanelDelay);
}
