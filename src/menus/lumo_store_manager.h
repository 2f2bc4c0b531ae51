#pragma once
#include <functional>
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

// The framework's coin store: a persistent panel of virtual items bought
// with coins after a confirmation. One live instance, kept across scenes.
class Lumo_StoreManager : public kiln::Component {
public:
    using CurrencyTypes = Ostrel::Lumo::CurrencyTypes;

    struct VirtualItem {
        std::string Name;
        std::string Description;
        std::string Identifier;
        CurrencyTypes Currency = CurrencyTypes::Coins;
        int Price = 0;
        std::string Icon;
        kiln::Weak<kiln::Button> ItemButton;
        // What the purchase gives the player; run once per purchase.
        std::function<void()> Grant;
    };

    static inline Lumo_StoreManager* Instance = nullptr;

    std::vector<VirtualItem> VirtualItems;
    kiln::Weak<kiln::Entity> StorePanel;
    kiln::Weak<kiln::Text> Coins;
    int tempID = -1;
    std::string tempIdentifer;
    CurrencyTypes tempCurrency = CurrencyTypes::Coins;

    void QueuePurchaseVirtualItem(int i);
    void ConfirmItemPurchase(const std::string& button);
    void PurchaseVirtualItem();
    void OpenStore(bool StopTime);
    void CloseStore();
    void UpdateCoins();
    bool CurrencyCheck(int price, CurrencyTypes currency) const;

    // A world torn down without removal hooks must not leave the pointer behind.
    ~Lumo_StoreManager() override {
        if (Instance == this) Instance = nullptr;
    }
    void OnCreate() override;
    void OnDestroyed() override;

private:
    void InitializeStore();
    void ShowItemPurchasePrompt(const std::string& name, const std::string& price, const std::string& identifier,
                                CurrencyTypes currency);
    void ClearQueued();
};
