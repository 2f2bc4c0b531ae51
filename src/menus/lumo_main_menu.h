#pragma once
#include <string>

#include "core/component.h"
#include "core/weak_ref.h"
#include "framework/callback_list.h"
#include "framework/lumo_enums.h"

namespace kiln {
class Entity;
class Text;
}  // namespace kiln

// The main-menu panel of the race scene: coins, the racer's upgrade (coins
// or a rewarded video), play, character selection, settings, exit, share,
// rate, more games, social links, privacy and reset.
class Lumo_MainMenu : public kiln::Component {
public:
    static inline Lumo_MainMenu* instance = nullptr;
    // Set by a race restart: the reloaded scene goes straight to the race.
    static inline bool PlayOnOpen = false;

    std::string ShareMessage;
    kiln::Weak<kiln::Entity> SettingsScreen, ExitScreen;
    kiln::Weak<kiln::Text> CoinsAmount, PlayerLevel, PlayerLevelPrice;
    kiln::Weak<kiln::Entity> CoinsPurchase, VideoPurchase;
    Ostrel::Lumo::Scenes CurrentScene = Ostrel::Lumo::Scenes::GamePlay;

    void PlayGame();
    void PlayerSelection();
    void UpgradePlayer();
    void ShareGame();
    void RateGame();
    void OpenMoreGames();
    void Facebook();
    void Youtube();
    void PrivacyDialogue();
    void OpenSettingsScreen();
    void CloseSettingsScreen();
    void OpenExitScreen();
    void CloseExitScreen();
    void ExitGame();
    void ResetGame();
    void ButtonPressed();

    // The share text: product, store and ShareMessage.
    std::string ShareText() const;

    // A world torn down without removal hooks must not leave the pointer behind.
    ~Lumo_MainMenu() override {
        if (instance == this) instance = nullptr;
    }
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroyed() override;

private:
    void InitializeController();
    void InitializeAds();
    void InitializePlayerLevelButton();
    void UpgradeFuntion();
    void FinishedSharing(bool shared);
    void Unsubscribe();
    // Starts the racers and shows the race panel, behind the fade or at once.
    void StartRace(bool fade);
    kiln::Routine RestartRace();

    CallbackList::Handle subscription_ = 0;
    bool playing_ = false;
};
