/*
 * Feeds the race panel's two numbers from ScoreHandler each frame and passes its button clicks on
 * to GUIManager, after a click sound if SoundsManager exists.
 */
#include "menus/in_game_gui.h"

#include "menus/gui_manager.h"
#include "menus/panel_text.h"
#include "menus/sounds_manager.h"
#include "race/score_handler.h"

void InGameGUI::OnFrame() {
    const ScoreHandler* s = ScoreHandler::instance;
    // With no score keeper in the scene, the texts keep what they last showed.
    if (!s) return;
    ShowNumber(scoreText, s->score, shownScore_, "SCORE ");
    ShowNumber(specialPointsText, s->specialPoints, shownPoints_);
}

void InGameGUI::OnPauseButtonClick() {
    if (SoundsManager::instance) SoundsManager::instance->PlayMenuButtonSound();
    if (GUIManager::instance) GUIManager::instance->ShowPauseGUI();
}

void InGameGUI::OnTutorialButtonClick() {
    if (SoundsManager::instance) SoundsManager::instance->PlayMenuButtonSound();
    if (GUIManager::instance) GUIManager::instance->ShowTutorialGUI();
}
