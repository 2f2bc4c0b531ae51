#pragma once
#include <string>

#include "core/component.h"

// Points of the current game and the four counters that outlive it, kept as
// integers in the preference store.
class ScoreHandler final : public kiln::Component {
public:
    int score = 0;
    int secondaryScore = 0;
    int lifetimeScore = 0;
    int highScore = 0;
    int specialPoints = 0;
    int numberOfGames = 0;
    static inline ScoreHandler* instance = nullptr;

    void OnCreate() override;
    void OnDestroyed() override;

    void increaseScore(int v);
    void increaseSecondaryScore(int v);
    void increaseSpecialPoints(int v);
    // No lower bound: special points may go below zero.
    void removeSpecialPoints(int v);
    void incrementNumberOfGames();
    // Clears the current game's points; the stored counters stay.
    void reset();

    void loadHighScore();
    void loadLifetimeScore();
    void loadSpecialPoints();
    void loadNumberOfGames();
    void saveHighScore();
    void saveLifetimeScore();
    void saveSpecialPoints();

private:
    void saveNumberOfGames();

    std::string lifetimeScoreKey = "LIFETIMESCORE";
    std::string highScoreKey = "HIGHSCORE";
    std::string specialPointsKey = "SPECIALPOINTS";
    std::string numberOfGamesKey = "NUMBEROFGAMES";
};
