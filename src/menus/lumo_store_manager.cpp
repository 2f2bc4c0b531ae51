/*
 * Sells virtual items for coins in two steps. Pressing an item's button checks the balance, stores
 * the item in the temp fields and asks for confirmation; the answer then either completes the
 * purchase or clears those fields. The fields are the only link between the two steps, so they
 * must stay intact while the prompt is open. Coins come from the shared save, which is written
 * after each completed purchase.
 */
#include "menus/lumo_store_manager.h"

#include "core/entity.h"
#include "core/world.h"
#include "framework/enum_names.h"
#include "framework/lumo_settings.h"
#include "framework/game_manager.h"
#include "framework/lumo_save_system.h"
#include "framework/lumo_sfx_controller.h"
#include "framework/save_data.h"
#include "menus/panel_access.h"
#include "services/alert_dialog.h"
#include "services/rating_prompt.h"
#include "services/share_sheet.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/text.h"

using Ostrel::Lumo::CurrencyTypes;
using Ostrel::Lumo::SoundType;

namespace {

using panel_access::Save;

// The availability check must come first, because Instance is dereferenced without a null test.
void ButtonSound() {
    if (GameManager::Instance().IsSFXControllerAvailable()) Lumo_SFXController::Instance->PlaySingleSFX(SoundType::ButtonPressed);
}

// A missing child, or one without a Text, is skipped, so an item button may leave out either
// label.
void SetChildText(kiln::Entity& e, const char* child, const std::string& text) {
    if (kiln::Transform* t = e.transform().Find(child)) {
        if (auto* label = t->entity().Get<kiln::Text>()) label->SetText(text);
    }
}

}  // namespace

void Lumo_StoreManager::OnCreate() {
    // A store arriving with a later scene destroys itself and leaves the live one in place. It
    // returns before touching Instance; an instance already marked destroyed is replaced instead.
    if (Instance && Instance != this && !Instance->destroyed()) {
        world().Destroy(entity());
        return;
    }
    Instance = this;
    world().KeepAcrossScenes(entity());
    InitializeStore();
    CallLater(&Lumo_StoreManager::UpdateCoins, 2.0f);
}

void Lumo_StoreManager::OnDestroyed() {
    // A duplicate being destroyed never owned the pointer and must not clear it.
    if (Instance == this) Instance = nullptr;
}

void Lumo_StoreManager::InitializeStore() {
    if (kiln::Entity* panel = StorePanel.get()) panel->SetActive(false);
    for (size_t i = 0; i < VirtualItems.size(); ++i) {
        VirtualItem& item = VirtualItems[i];
        kiln::Button* button = item.ItemButton.get();
        // An item without a live button is skipped but keeps its index, so the other buttons still
        // match their entries.
        if (!button) continue;
        SetChildText(button->entity(), "Name", item.Name);
        SetChildText(button->entity(), "Price", std::to_string(item.Price));
        if (kiln::Transform* icon = button->entity().transform().Find("Icon")) {
            if (auto* image = icon->entity().Get<kiln::Image>()) image->texture = item.Icon;
        }
        // The listener keeps its own copy of the index, so VirtualItems must not be reordered
        // after this setup.
        const int index = static_cast<int>(i);
        button->RemoveAllListeners();
        button->AddListener([this, index] { QueuePurchaseVirtualItem(index); });
    }
}

// Only Coins can pay; any other currency fails whatever the balance. A price equal to the balance
// passes.
bool Lumo_StoreManager::CurrencyCheck(int price, CurrencyTypes currency) const {
    return currency == CurrencyTypes::Coins && price <= Save().Coins;
}

void Lumo_StoreManager::QueuePurchaseVirtualItem(int i) {
    if (i < 0 || i >= static_cast<int>(VirtualItems.size())) return;
    const VirtualItem& item = VirtualItems[static_cast<size_t>(i)];
    if (CurrencyCheck(item.Price, item.Currency)) {
        // Records the index before the prompt opens; ShowItemPurchasePrompt stores the identifier
        // and currency.
        tempID = i;
        ShowItemPurchasePrompt(item.Name, std::to_string(item.Price), item.Identifier, item.Currency);
    } else {
        kiln::ShowAlert("Purchase Failed", " You don't have enough " + std::string(EnumName(item.Currency)) + ".", "Ok");
    }
}

void Lumo_StoreManager::ShowItemPurchasePrompt(const std::string& name, const std::string& price,
                                               const std::string& identifier, CurrencyTypes currency) {
    tempIdentifer = identifier;
    tempCurrency = currency;
    // The two button labels come back as the answer, and ConfirmItemPurchase compares them
    // literally. Change them in both places or the answer is ignored.
    kiln::ShowAlert("Confirm your purchase",
                    "Do you want to buy " + name + " for " + price + " " + std::string(EnumName(currency)) + "?",
                    "Purchase", "Cancel", [this](const std::string& pressed) { ConfirmItemPurchase(pressed); }, this);
}

void Lumo_StoreManager::ConfirmItemPurchase(const std::string& button) {
    if (button == "Purchase") {
        PurchaseVirtualItem();
    } else if (button == "Cancel") {
        ClearQueued();
    }
}

// tempCurrency can keep its value, because an index of -1 already stops PurchaseVirtualItem.
void Lumo_StoreManager::ClearQueued() {
    tempID = -1;
    tempIdentifer.clear();
}

void Lumo_StoreManager::PurchaseVirtualItem() {
    // An item needs a non-empty Identifier, or its confirmed purchase ends here with no charge and
    // no message.
    if (tempIdentifer.empty() || tempID < 0 || tempID >= static_cast<int>(VirtualItems.size())) return;
    // This reference is used until the final alert, so Grant must not add or remove entries in
    // VirtualItems.
    const VirtualItem& item = VirtualItems[static_cast<size_t>(tempID)];
    // The balance may have changed while the prompt was open.
    if (!CurrencyCheck(item.Price, tempCurrency)) {
        ClearQueued();
        kiln::ShowAlert("Purchase Failed", " You don't have enough " + std::string(EnumName(tempCurrency)) + ".", "Ok");
        return;
    }
    Save().Coins -= item.Price;
    if (item.Grant) item.Grant();
    if (GameManager::Instance().IsSFXControllerAvailable()) {
        Lumo_SFXController::Instance->PlaySingleSFX(SoundType::VirtualItemPurchased);
    }
    // Saving after Grant lets one write cover both the payment and anything Grant changed in the
    // save.
    Lumo_SaveSystem::SaveProgress();
    kiln::ShowAlert("Item Purchased", item.Name + " Added to Your Inventory !", "Ok");
    // With the queue empty, a repeated confirmation buys nothing more.
    ClearQueued();
    UpdateCoins();
}

void Lumo_StoreManager::UpdateCoins() {
    if (kiln::Text* t = Coins.get()) t->SetText(std::to_string(Save().Coins));
}

void Lumo_StoreManager::OpenStore(bool StopTime) {
    UpdateCoins();
    if (kiln::Entity* panel = StorePanel.get()) panel->SetActive(true);
    ButtonSound();
    if (StopTime) world().time().timeScale = LumoSettings::GetPauseTimeScale();
}

void Lumo_StoreManager::CloseStore() {
    UpdateCoins();
    if (kiln::Entity* panel = StorePanel.get()) panel->SetActive(false);
    // Sets the default scale whether or not OpenStore paused the time.
    world().time().timeScale = LumoSettings::GetDefaultTimeScale();
    ButtonSound();
}
