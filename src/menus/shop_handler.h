#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/component.h"
#include "core/weak_ref.h"

namespace kiln {
class Camera;
}
class ShopItem;

// The shop's own camera, looking at the carousel.
class ShopCamera : public kiln::Component {
public:
    static inline ShopCamera* instance = nullptr;
    kiln::Camera* currentCamera = nullptr;
    void OnCreate() override;
    void OnDestroyed() override {
        if (instance == this) instance = nullptr;
    }
};

// The parent object of the shop items.
class ShopItemContainer : public kiln::Component {
public:
    static inline ShopItemContainer* instance = nullptr;
    void OnCreate() override { instance = this; }
    void OnDestroyed() override {
        if (instance == this) instance = nullptr;
    }
};

// Drag input of the carousel, with an inertia that runs down after release.
class ScrollHandler : public kiln::Component {
public:
    static inline ScrollHandler* instance = nullptr;
    float previousMousePosition = 0.0f;
    float newMousePosition = 0.0f;
    float positionVariation = 0.0f;
    bool isScrolling = false;
    float scrollPower = 0.0f;

    void OnCreate() override { instance = this; }
    void OnFrame() override;
    void OnDestroyed() override {
        if (instance == this) instance = nullptr;
    }
    // One frame's run-down of the inertia.
    void ReduceInertia();

private:
    bool wasHeld_ = false;
};

// The carousel of items bought with special points, and what was bought.
class ShopHandler : public kiln::Component {
public:
    static inline ShopHandler* instance = nullptr;

    glm::vec3 centerScreen{0.0f};
    std::vector<ShopItem*> shopItems;
    ShopItem* selectedItem = nullptr;
    ShopItem* shopItemToUse = nullptr;
    ShopItem* defaulShopItem = nullptr;
    std::string boughtShopItemsPrefKey = "BOUGHTITEMS";
    std::string shopItemToUsePrefKey = "SHOPITEMTOUSE";

    void OnCreate() override { instance = this; }
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDestroyed() override {
        if (instance == this) instance = nullptr;
    }

    // Called when the shop panel opens.
    void Activate();
    // Exact entries of the bought list.
    bool IsBought(const std::string& name) const;
    // Records the purchase and takes the price from the special points.
    // Nothing happens for an item already bought or too dear.
    bool UnlockShopItem(ShopItem& item);
    // The selected item becomes the one in use, and is saved.
    void UseSelectedItem();

private:
    void Layout();
    ShopItem* Nearest() const;
};
