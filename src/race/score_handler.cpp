/*
 * Counts the points of the running game and keeps four longer-lived counters in step with the
 * preference store. OnCreate loads those counters, each starting at 0 when nothing is stored, and
 * the methods that change one write it back at once. Because of that, reset can clear the two
 * per-game counts without losing anything stored.
 */
#include "race/score_handler.h"

#include "storage/preference_store.h"

namespace {
// Looked up on each access, so no reference to the store is held between calls.
kiln::PreferenceStore& Store() {
    return kiln::PreferenceStore::Current();
}
}  // namespace

void ScoreHandler::OnCreate() {
    instance = this;
    loadHighScore();
    loadLifetimeScore();
    loadSpecialPoints();
    loadNumberOfGames();
}

void ScoreHandler::OnDestroyed() {
    if (instance == this) instance = nullptr;
}

void ScoreHandler::increaseScore(int v) {
    score += v;
    lifetimeScore += v;
    saveLifetimeScore();
    // The record rises during the game: with 90 stored, going from 80 to 95 saves 95. An equal
    // score writes nothing.
    if (score > highScore) {
        highScore = score;
        saveHighScore();
    }
}

void ScoreHandler::increaseSecondaryScore(int v) {
    secondaryScore += v;
}

void ScoreHandler::increaseSpecialPoints(int v) {
    specialPoints += v;
    saveSpecialPoints();
}

void ScoreHandler::removeSpecialPoints(int v) {
    specialPoints -= v;
    saveSpecialPoints();
}

void ScoreHandler::incrementNumberOfGames() {
    numberOfGames += 1;
    saveNumberOfGames();
}

void ScoreHandler::reset() {
    score = 0;
    secondaryScore = 0;
}

void ScoreHandler::loadHighScore() {
    highScore = Store().GetInt(highScoreKey, 0);
}
void ScoreHandler::loadLifetimeScore() {
    lifetimeScore = Store().GetInt(lifetimeScoreKey, 0);
}
void ScoreHandler::loadSpecialPoints() {
    specialPoints = Store().GetInt(specialPointsKey, 0);
}
void ScoreHandler::loadNumberOfGames() {
    numberOfGames = Store().GetInt(numberOfGamesKey, 0);
}
void ScoreHandler::saveHighScore() {
    Store().SetInt(highScoreKey, highScore);
}
void ScoreHandler::saveLifetimeScore() {
    Store().SetInt(lifetimeScoreKey, lifetimeScore);
}
void ScoreHandler::saveSpecialPoints() {
    Store().SetInt(specialPointsKey, specialPoints);
}
void ScoreHandler::saveNumberOfGames() {
    Store().SetInt(numberOfGamesKey, numberOfGames);
}
