/*
 * Lets the player browse characters one at a time, buy a locked one and choose one for the race.
 * currentPlayer is the character on display, while GameManager's CurrentPlayer is the one chosen,
 * and browsing changes only the first. Ownership lives in the save's PlayersData, matched to
 * Players by index, so opening the panel fills that list before anything is drawn from it.
 * Browsing and buying both end in GetPlayerInfo, which rebuilds the display from the current
 * state.
 */
#include "menus/lumo_player_selection.h"

#include <algorithm>

#include "core/entity.h"
#include "framework/ads_manager.h"
#include "framework/lumo_settings.h"
#include "framework/game_manager.h"
#include "framework/lumo_interface_controller.h"
#include "framework/lumo_save_system.h"
#include "framework/lumo_sfx_controller.h"
#include "framework/save_data.h"
#include "menus/panel_access.h"
#include "services/alert_dialog.h"
#include "services/rating_prompt.h"
#include "services/share_sheet.h"
#include "ui/button.h"
#include "ui/text.h"

using Ostrel::Lumo::ItemPurchaseTypes;
using Ostrel::Lumo::SoundType;

namespace {

using panel_access::Save;
using panel_access::Audio;
using panel_access::SetActive;

}  // namespace

void Lumo_PlayerSelection::OnCreate() { instance = this; }

void Lumo_PlayerSelection::OnDestroyed() {
    // Leaves the pointer alone if another panel has since registered itself.
    if (instance == this) instance = nullptr;
}

// InitializePlayers has to run before GetPlayerInfo, which reads the unlock entries it creates.
void Lumo_PlayerSelection::OnEnable() {
    InitializeAds();
    UpdateCoinsText();
    InitializePlayers();
    GetPlayerInfo();
}

// Shows an ad on the first opening of each cycle and counts the others. With AdCounter at 3, the
// counter goes 0 to 1 with an ad, 1 to 2, then 2 to 3 and back to 0, so openings 1, 4 and 7 show
// ads.
void Lumo_PlayerSelection::InitializeAds() {
    const int c = currentCounter;
    currentCounter = c + 1;
    if (c == 0) {
        AdsManager::ShowPlacementAds(Ostrel::Shared::PlacementNames::PlayerSelection);
    } else if (c + 1 == AdCounter) {
        currentCounter = 0;
    }
}

void Lumo_PlayerSelection::UpdateCoinsText() {
    if (kiln::Text* t = CoinsAmount.get()) t->SetText(std::to_string(Save().Coins));
}

// A new save gets one entry per character with only the first unlocked. An older, shorter save is
// padded with locked entries: 4 saved against 6 characters adds indices 4 and 5. Entries are
// matched by position, so new characters belong at the end of Players; inserting one earlier would
// shift what the player owns.
void Lumo_PlayerSelection::InitializePlayers() {
    LumoSettings::SetTotalPlayers(static_cast<int>(Players.size()));
    SaveData& save = Save();
    if (save.PlayersData.empty()) {
        for (size_t i = 0; i < Players.size(); ++i) save.PlayersData.emplace_back(i == 0);
    }
    while (save.PlayersData.size() < Players.size()) save.PlayersData.emplace_back(false);
    Lumo_SaveSystem::SaveProgress();
}

// Clamps a copy of the index and leaves currentPlayer unchanged. Returns null for an empty list,
// and the pointer is valid only until Players is resized.
const Lumo_PlayerSelection::PlayerAttributes* Lumo_PlayerSelection::Shown() const {
    if (Players.empty()) return nullptr;
    const int i = std::clamp(currentPlayer, 0, static_cast<int>(Players.size()) - 1);
    return &Players[static_cast<size_t>(i)];
}

void Lumo_PlayerSelection::GetPlayerInfo() {
    // The empty check is needed because std::clamp requires its upper bound not to be below the
    // lower one, and an empty list would give -1.
    if (!Players.empty()) currentPlayer = std::clamp(currentPlayer, 0, static_cast<int>(Players.size()) - 1);
    SetActive(PlayerInfoObject, EnablePlayerInfo);
    for (size_t i = 0; i < Players.size(); ++i) {
        const bool shown = static_cast<int>(i) == currentPlayer;
        SetActive(Players[i].PlayerObject, shown);
        if (shown) {
            if (kiln::Text* t = PlayerName.get()) t->SetText(Players[i].PlayerName);
        }
    }
    kiln::Button* buy = PurchaseButton_Virtual.get();
    if (buy) {
        buy->entity().SetActive(false);
        // Each refresh starts with no listeners. Without this, browsing back and forth would stack
        // callbacks and one press would run the purchase several times.
        buy->RemoveAllListeners();
    }
    const PlayerAttributes* p = Shown();
    if (p && LumoSettings::GetLockPlayers()) {
        if (IsPlayerUnlocked()) {
            // The choose button is hidden for the character already in use.
            SetActive(ChoosePlayer, currentPlayer != GameManager::Instance().CurrentPlayer);
        } else {
            SetActive(ChoosePlayer, false);
            if (EnablePlayerInfo) SetActive(PlayerInfoObject, true);
            if (kiln::Text* t = PlayerInfoText.get()) t->SetText(p->PlayerInfo);
            // Only coin-priced characters get a buy button; a level-locked one shows just its info
            // text.
            if (p->PurchaseType == ItemPurchaseTypes::VirtualItem && buy) {
                buy->AddListener([this] { PurchasePlayer(ItemPurchaseTypes::VirtualItem); });
                buy->entity().SetActive(true);
                if (kiln::Text* t = PurchaseAmount_Virtual.get()) t->SetText(std::to_string(p->VirtualItemPrice));
            }
        }
    } else if (p) {
        // Nothing is locked: every shown character can be chosen.
        SetActive(ChoosePlayer, currentPlayer != GameManager::Instance().CurrentPlayer);
    }
    SetSelectionButtonsState();
}

// Switches off the arrow that would leave the list. With three characters, index 0 allows only
// next, 1 allows both and 2 only previous; an empty list disables both.
void Lumo_PlayerSelection::SetSelectionButtonsState() {
    if (kiln::Button* b = PreviousPlayer.get()) b->interactable = currentPlayer > 0;
    if (kiln::Button* b = NextPlayer.get()) b->interactable = currentPlayer < static_cast<int>(Players.size()) - 1;
}

// Ignores the global lock setting, which callers test separately. An unlock entry that does not
// exist counts as locked.
bool Lumo_PlayerSelection::IsPlayerUnlocked() const {
    const PlayerAttributes* p = Shown();
    if (!p) return false;
    switch (p->PurchaseType) {
        case ItemPurchaseTypes::None: return true;
        // Compares Level, which is a different save field from the PlayerLevel raised by the main
        // menu's upgrade.
        case ItemPurchaseTypes::LevelBased: return Save().Level >= p->LevelRequired;
        case ItemPurchaseTypes::VirtualItem: {
            const auto& data = Save().PlayersData;
            const size_t i = static_cast<size_t>(currentPlayer);
            return i < data.size() && data[i].isUnlocked;
        }
    }
    return false;
}

void Lumo_PlayerSelection::SelectNext() {
    ButtonPressed();
    if (currentPlayer < static_cast<int>(Players.size()) - 1) ++currentPlayer;
    GetPlayerInfo();
}

void Lumo_PlayerSelection::SelectPrevious() {
    ButtonPressed();
    if (currentPlayer > 0) --currentPlayer;
    GetPlayerInfo();
}

void Lumo_PlayerSelection::SelectPlayer() {
    ButtonPressed();
    // With locking turned off, a character that is not owned can still be chosen.
    if (!IsPlayerUnlocked() && LumoSettings::GetLockPlayers()) return;
    GameManager::Instance().CurrentPlayer = currentPlayer;
    SetActive(ChoosePlayer, false);
}

void Lumo_PlayerSelection::PurchasePlayer(ItemPurchaseTypes purchaseType) {
    const PlayerAttributes* p = Shown();
    // Ownership is checked again so that a repeated press cannot charge for the same character
    // twice.
    if (!p || purchaseType != ItemPurchaseTypes::VirtualItem || IsPlayerUnlocked()) return;
    SaveData& save = Save();
    // A balance equal to the price is enough, leaving 0 coins.
    if (save.Coins < p->VirtualItemPrice) {
        kiln::ShowAlert("Purchase Failed", " You need " + std::to_string(p->VirtualItemPrice) + " coins to buy this item.", "Ok");
    } else {
        save.Coins -= p->VirtualItemPrice;
        // Relies on InitializePlayers having made PlayersData at least as long as Players.
        save.PlayersData[static_cast<size_t>(currentPlayer)].isUnlocked = true;
        if (Lumo_SFXController* audio = Audio()) audio->PlaySingleSFX(SoundType::VirtualItemPurchased);
        kiln::ShowAlert("Player Unlocked", " You have unlocked " + p->PlayerName + ".", "Ok");
    }
    Lumo_SaveSystem::SaveProgress();
    UpdateCoinsText();
    GetPlayerInfo();
}

void Lumo_PlayerSelection::BackButton() {
    ButtonPressed();
    Lumo_InterfaceController* ui = Lumo_InterfaceController::Instance;
    Lumo_InterfaceController::TogglePanels(&entity(), ui ? ui->MainMenu.get() : nullptr);
}

// A negative amount counts as 0, so it cannot add coins. Asking for 80 with 50 in hand takes 50.
void Lumo_PlayerSelection::DecreaseCoins(int amount) {
    SaveData& save = Save();
    // Never below zero.
    save.Coins -= std::clamp(amount, 0, save.Coins);
    UpdateCoinsText();
    Lumo_SaveSystem::SaveProgress();
}

// Unlocks the displayed character without charging coins or checking a price; the caller must have
// settled payment already.
void Lumo_PlayerSelection::PlayerPurchased() {
    SaveData& save = Save();
    const size_t i = static_cast<size_t>(currentPlayer);
    if (i < save.PlayersData.size()) save.PlayersData[i].isUnlocked = true;
    Lumo_SaveSystem::SaveProgress();
    GetPlayerInfo();
}

void Lumo_PlayerSelection::ButtonPressed() {
    if (Lumo_SFXController* audio = Audio()) audio->PlaySingleSFX(SoundType::ButtonPressed);
}
