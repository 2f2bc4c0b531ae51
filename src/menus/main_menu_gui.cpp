/*
 * Shows the best score and games played on the menu and handles its play, shop and rate buttons.
 * The label texts set in the scene are kept as prefixes, and the numbers are polled from
 * ScoreHandler each frame.
 */
#include "menus/main_menu_gui.h"

#include "core/entity.h"
#include "menus/gui_manager.h"
#include "menus/rate_manager.h"
#include "menus/sounds_manager.h"
#include "race/pemble_game_manager.h"
#include "race/score_handler.h"
#include "ui/text.h"

void MainMenuGUI::OnCreate() {
    instance = this;
    // Must be read before OnFrame first appends a number. A label of "Best " with a score of 12
    // becomes "Best 12", and later scores are added to the same prefix.
    if (kiln::Text* t = highscoreText.get()) originalHighScoreText = t->text();
    if (kiln::Text* t = gamesPlayedText.get()) originalGamesPlayedText = t->text();
}

void MainMenuGUI::OnDestroyed() {
    if (instance == this) instance = nullptr;
}

void MainMenuGUI::OnFrame() {
    const ScoreHandler* scores = ScoreHandler::instance;
    if (!scores) return;
    // shownOnce_ forces the first write even if the score happens to equal the initial
    // shownHighScore_.
    if (!shownOnce_ || scores->highScore != shownHighScore_) {
        shownHighScore_ = scores->highScore;
        if (kiln::Text* t = highscoreText.get())
            t->SetText(originalHighScoreText + std::to_string(shownHighScore_));
    }
    if (!shownOnce_ || scores->numberOfGames != shownGames_) {
        shownGames_ = scores->numberOfGames;
        if (kiln::Text* t = gamesPlayedText.get())
            t->SetText(originalGamesPlayedText + std::to_string(shownGames_));
    }
    shownOnce_ = true;
}

void MainMenuGUI::OnPlayButtonClick() {
    // The click sounds even when the press is then ignored.
    if (SoundsManager::instance) SoundsManager::instance->PlayMenuButtonSound();
    PembleGameManager* game = PembleGameManager::instance;
    // Presses while the scene is still settling are ignored.
    if (!game || !game->StartAccepted()) return;
    if (game->gameState != PembleGameManager::GameState::menu) return;
    game->StartGame();
    entity().SetActive(false);
}

void MainMenuGUI::OnShopButtonClick() {
    if (SoundsManager::instance) SoundsManager::instance->PlayMenuButtonSound();
    entity().SetActive(false);
    if (GUIManager::instance) GUIManager::instance->ShowShopGUI();
}

void MainMenuGUI::OnRateButtonClick() {
    if (SoundsManager::instance) SoundsManager::instance->PlayMenuButtonSound();
    if (RateManager::instance) RateManager::instance->rateGame();
}
