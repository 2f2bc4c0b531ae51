#pragma once
#include <string>

#include "core/component.h"
#include "core/weak_ref.h"

namespace kiln {
class Text;
}

// The template main-menu panel: best score and games played, and the play
// button that starts a game once the scene has settled.
class MainMenuGUI : public kiln::Component {
public:
    static inline MainMenuGUI* instance = nullptr;

    kiln::Weak<kiln::Text> highscoreText;
    kiln::Weak<kiln::Text> gamesPlayedText;
    std::string originalHighScoreText;
    std::string originalGamesPlayedText;

    void OnCreate() override;
    void OnFrame() override;
    void OnDestroyed() override;

    // Starts a game from the menu state only: a second tap of the same
    // press (or one during a game) counts no second game.
    void OnPlayButtonClick();
    void OnShopButtonClick();
    void OnRateButtonClick();

private:
    // Values last written, so the texts are rebuilt only when they change.
    int shownHighScore_ = -1;
    int shownGames_ = -1;
    bool shownOnce_ = false;
};
