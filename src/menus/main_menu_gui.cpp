#include "menus/main_menu_gui.h"

#include "core/entity.h"
#include "race/pemble_game_manager.h"
#include "race/score_handler.h"
#include "ui/text.h"

void MainMenuGUI::OnCreate() {
    instance = this;
    if (kiln::Text* t = highscoreText.get()) originalHighScoreText = t->text();
    if (kiln::Text* t = gamesPlayedText.get()) originalGamesPlayedText = t->text();
}

void MainMenuGUI::OnDestroyed() {
    if (instance == this) instance = nullptr;
}

void MainMenuGUI::OnFrame() {
    const ScoreHandler* scores = ScoreHandler::instance;
    if (!scores) return;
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
    PembleGameManager* game = PembleGameManager::instance;
    // Presses while the scene is still settling are ignored.
    if (!game || !game->StartAccepted()) return;
    game->StartGame();
    entity().SetActive(false);
}
