#pragma once
#include <string>

#include "core/component.h"
#include "core/entity.h"

namespace kiln {
class Image;
class Text;
}  // namespace kiln
class ShopItem;
namespace kiln {
class Button;
}

// The shop panel over the carousel: the selected item's name and price, the
// special points, and unlock or play for it.
class ShopGUI : public kiln::Component {
public:
    static inline ShopGUI* instance = nullptr;

    kiln::Weak<kiln::Text> selectedItemText;
    kiln::Weak<kiln::Text> selectedItemPriceText;
    kiln::Weak<kiln::Text> specialPointsText;
    kiln::Weak<kiln::Entity> unlockButton;
    kiln::Weak<kiln::Entity> playButton;
    kiln::Weak<kiln::Image> bottomSpecialPointImage;

    void OnCreate() override { instance = this; }
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDestroyed() override {
        if (instance == this) instance = nullptr;
    }

    void onUnlockButtonClick();
    void onPlayButtonClick();
    void OnBackButtonClick();

    // Switches the carousel's camera, input and handler on or off.
    static void SetShopRunning(bool on);

private:
    const ShopItem* shownItem_ = nullptr;
    bool shownUnlocked_ = false;
    int shownPoints_ = -1;
    int shownPrice_ = -1;
};

// The game-over panel: score, best score and special points.
class GameOverGUI : public kiln::Component {
public:
    kiln::Weak<kiln::Text> scoreText;
    kiln::Weak<kiln::Text> highScoreText;
    kiln::Weak<kiln::Text> diamondText;
    kiln::Weak<kiln::Text> coinText;
    kiln::Weak<kiln::Button> GetCoinButton;

    void OnFrame() override;

    void OnPlayButtonClick();
    void OnBallShopClick();
    void OnGetCoinButtonClick();
    void OnShareButtonClick();
    void OnLeaderboardButtonClick();

private:
    int shownScore_ = -1;
    int shownHigh_ = -1;
    int shownPoints_ = -1;
};

// Offered once a game: go on, or take the game over.
class OneMoreChanceGUI : public kiln::Component {
public:
    void OnOneMoreChanceButtonClick();
    void OnGameOverButtonClick();
};
