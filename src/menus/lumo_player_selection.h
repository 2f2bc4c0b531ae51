/*
 * Holds the character list, the panel's widgets and its browsing state. Widgets are weak
 * references, so code has to check each one before use. A character's position in Players is also
 * its index in the save and in GameManager's CurrentPlayer.
 */
#pragma once
#include <string>
#include <vector>

#include "core/component.h"
#include "core/weak_ref.h"
#include "framework/lumo_enums.h"

namespace kiln {
class Button;
class Entity;
class Text;
}  // namespace kiln

// The character-selection panel: browse the characters, buy a locked one
// with coins, and choose the one the next race uses.
class Lumo_PlayerSelection : public kiln::Component {
public:
    using ItemPurchaseTypes = Ostrel::Lumo::ItemPurchaseTypes;

    struct PlayerAttributes {
        std::string PlayerName;
        kiln::Weak<kiln::Entity> PlayerObject;
        std::string PlayerInfo;
        ItemPurchaseTypes PurchaseType = ItemPurchaseTypes::None;
        // Matters only when PurchaseType is VirtualItem; counted in coins.
        int VirtualItemPrice = 0;
        // Matters only when PurchaseType is LevelBased; the save's Level must be at least this.
        int LevelRequired = 0;

        const std::string& GetPlayerName() const { return PlayerName; }
        bool LevelBasedUnlock() const { return PurchaseType == ItemPurchaseTypes::LevelBased; }
        bool VirtualItemBasedUnlock() const { return PurchaseType == ItemPurchaseTypes::VirtualItem; }
    };

    static inline Lumo_PlayerSelection* instance = nullptr;

    // When false, the info object stays hidden, even for locked characters.
    bool EnablePlayerInfo = true;
    std::vector<PlayerAttributes> Players;
    kiln::Weak<kiln::Text> PlayerName;
    kiln::Weak<kiln::Entity> PlayerInfoObject;
    kiln::Weak<kiln::Text> PlayerInfoText;
    kiln::Weak<kiln::Text> CoinsAmount;
    kiln::Weak<kiln::Button> PurchaseButton_Virtual;
    kiln::Weak<kiln::Text> PurchaseAmount_Virtual;
    kiln::Weak<kiln::Button> NextPlayer, PreviousPlayer;
    kiln::Weak<kiln::Entity> ChoosePlayer;
    // Number of panel openings in one ad cycle, counting the opening that shows the ad.
    int AdCounter = 3;
    // The character on display, not necessarily the chosen one.
    int currentPlayer = 0;
    // Openings so far in the current ad cycle; 0 means the next one shows an ad.
    int currentCounter = 0;

    void SelectNext();
    void SelectPrevious();
    void SelectPlayer();
    void PurchasePlayer(ItemPurchaseTypes purchaseType);
    void BackButton();
    void DecreaseCoins(int amount);
    void PlayerPurchased();
    bool IsPlayerUnlocked() const;
    void ButtonPressed();
    void GetPlayerInfo();

    // A world torn down without removal hooks must not leave the pointer behind.
    ~Lumo_PlayerSelection() override {
        if (instance == this) instance = nullptr;
    }
    void OnCreate() override;
    void OnEnable() override;
    void OnDestroyed() override;

private:
    void InitializeAds();
    void UpdateCoinsText();
    void InitializePlayers();
    void SetSelectionButtonsState();
    const PlayerAttributes* Shown() const;
};
