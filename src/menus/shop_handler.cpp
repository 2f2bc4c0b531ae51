/*
 * Runs the item carousel and its purchases. ScrollHandler turns the pointer into a per-frame
 * movement and a leftover scrollPower; ShopHandler moves the container by these, and once the
 * power is 0 it selects the nearest item, eases it to the centre and enlarges it. ShopItem.Buy
 * asks ShopHandler to record the purchase and take the points, then marks itself unlocked. The
 * bought list and the item in use are kept in the preference store. Instances are set in OnCreate,
 * so the first-frame methods can rely on those created with them.
 */
#include "menus/shop_handler.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/entity.h"
#include "core/world.h"
#include "input/input.h"
#include "menus/comma_list.h"
#include "menus/shop_item.h"
#include "race/score_handler.h"
#include "render/camera.h"
#include "render/sprite.h"
#include "storage/preference_store.h"

namespace {
constexpr float kSelectedScale = 3.0f;
constexpr float kPixelsPerUnit = 50.0f;
constexpr float kInertiaStep = 3.0f;
constexpr float kInertiaFloor = 5.0f;
constexpr float kItemGap = 1.0f;

// The live score wins over the stored one; UnlockShopItem takes the price from the same source
// that is read here.
int SpecialPoints() {
    if (ScoreHandler::instance) return ScoreHandler::instance->specialPoints;
    return kiln::PreferenceStore::Current().GetInt("SPECIALPOINTS", 0);
}
}  // namespace

void ShopCamera::OnCreate() {
    instance = this;
    currentCamera = entity().Get<kiln::Camera>();
}

// --- ShopItem ---

void ShopItem::OnCreate() {
    // Captured before the carousel enlarges anything; every later reset and the selected size are
    // based on it.
    originalScale = transform().localScale();
    sprite = entity().Get<kiln::Sprite>();
}

void ShopItem::OnFirstFrame() {
    const ShopHandler* shop = ShopHandler::instance;
    unlocked = unlockedByDefault || (shop && shop->IsBought(entity().name()));
    if (sprite) sprite->color = unlocked ? kiln::Color(1.0f) : lockedColor;
}

bool ShopItem::Buy() {
    if (unlocked) return false;
    ShopHandler* shop = ShopHandler::instance;
    // UnlockShopItem refuses an item whose flag is already set, so the flag and the colour change
    // only after it succeeds.
    if (!shop || !shop->UnlockShopItem(*this)) return false;
    unlocked = true;
    if (sprite) sprite->color = kiln::Color(1.0f);
    return true;
}

// Uses the current scale, so an enlarged item counts as wider. The absolute value keeps a mirrored
// item's width positive, and an item without a sprite counts as 1 unit before scaling.
float ShopItem::width() const {
    const float w = sprite ? sprite->size.x : 1.0f;
    return w * std::fabs(transform().localScale().x);
}

// --- ScrollHandler ---

void ScrollHandler::ReduceInertia() {
    // Runs once a frame: a power of 20 goes 17, 14, 11, 8, 5 and then 0, because 2 is below the
    // floor. The mirrored branch does the same for a drag to the left.
    if (scrollPower > 0.0f) {
        scrollPower -= kInertiaStep;
        if (std::round(scrollPower) < kInertiaFloor) scrollPower = 0.0f;
    } else if (scrollPower < 0.0f) {
        scrollPower += kInertiaStep;
        if (std::round(scrollPower) > -kInertiaFloor) scrollPower = 0.0f;
    }
}

void ScrollHandler::OnFrame() {
    ReduceInertia();
    const bool held = kiln::Input::pointerHeld();
    isScrolling = held;
    if (!held) {
        wasHeld_ = false;
        positionVariation = 0.0f;
        return;
    }
    newMousePosition = kiln::Input::pointerPosition().x;
    // The first held frame only notes where the pointer is. Measuring from the previous drag's
    // position would make the row jump.
    if (!wasHeld_) {
        wasHeld_ = true;
        previousMousePosition = newMousePosition;
        positionVariation = 0.0f;
        return;
    }
    positionVariation = newMousePosition - previousMousePosition;
    // Replaced on each further held frame, so only the last movement feeds the glide; a pointer
    // that rests before release leaves none.
    scrollPower = positionVariation;
    previousMousePosition = newMousePosition;
}

// --- ShopHandler ---

bool ShopHandler::IsBought(const std::string& name) const {
    return CommaListHas(kiln::PreferenceStore::Current().GetString(boughtShopItemsPrefKey), name);
}

void ShopHandler::OnFirstFrame() {
    kiln::Transform* container = ShopItemContainer::instance ? &ShopItemContainer::instance->transform() : nullptr;
    shopItems.clear();
    if (container) {
        for (kiln::Transform* child : container->children())
            if (ShopItem* item = child->entity().Get<ShopItem>()) shopItems.push_back(item);
    }
    defaulShopItem = shopItems.empty() ? nullptr : shopItems.front();
    // With nothing saved, the first item's name is the default, or an empty one if there are no
    // items.
    const std::string wanted = kiln::PreferenceStore::Current().GetString(
        shopItemToUsePrefKey, defaulShopItem ? defaulShopItem->entity().name() : "");
    // An unknown saved name falls back to the first item.
    shopItemToUse = defaulShopItem;
    for (ShopItem* item : shopItems)
        if (item->entity().name() == wanted) shopItemToUse = item;
    kiln::Input::SetMultiTouchEnabled(false);
    if (ShopCamera* cam = ShopCamera::instance) {
        const glm::vec3 p = cam->transform().position();
        // Depth is dropped, as Nearest and the centring compare only x and y or x alone.
        centerScreen = {p.x, p.y, 0.0f};
    }
    Layout();
    selectedItem = defaulShopItem;
}

void ShopHandler::Layout() {
    kiln::Transform* container = ShopItemContainer::instance ? &ShopItemContainer::instance->transform() : nullptr;
    if (!container || shopItems.empty()) return;
    const glm::vec3 origin = container->position();
    float x = origin.x;
    for (size_t i = 0; i < shopItems.size(); ++i) {
        ShopItem* item = shopItems[i];
        // Centres are half of each width plus the gap apart: widths 2 and 4 give 1 + 2 + 1 = 4.
        // The first item sits on the container's own position.
        if (i > 0) x += 0.5f * shopItems[i - 1]->width() + 0.5f * item->width() + kItemGap;
        item->transform().SetPosition({x, origin.y, origin.z});
    }
}

void ShopHandler::Activate() {
    // Back at its original scale, the item passes the equality test in OnFrame and is enlarged
    // again once the row is at rest.
    if (selectedItem) selectedItem->transform().SetLocalScale(selectedItem->originalScale);
}

ShopItem* ShopHandler::Nearest() const {
    ShopItem* best = nullptr;
    float bestD = std::numeric_limits<float>::max();
    for (ShopItem* item : shopItems) {
        const float d = glm::distance(glm::vec2(item->transform().position()), glm::vec2(centerScreen));
        // Strictly less, so of two equally near items the earlier one wins. An empty list gives
        // null.
        if (d < bestD) {
            bestD = d;
            best = item;
        }
    }
    return best;
}

void ShopHandler::OnFrame() {
    ScrollHandler* scroll = ScrollHandler::instance;
    kiln::Transform* container = ShopItemContainer::instance ? &ShopItemContainer::instance->transform() : nullptr;
    if (!scroll || !container || shopItems.empty()) return;
    // A new press shrinks the enlarged item before the row starts to move.
    if (kiln::Input::pointerDown())
        for (ShopItem* item : shopItems) item->transform().SetLocalScale(item->originalScale);
    glm::vec3 c = container->position();
    if (scroll->isScrolling) {
        // Converts pixels to world units: a drag of 100 pixels moves the row by 2.
        c.x += scroll->positionVariation / kPixelsPerUnit;
        container->SetPosition(c);
        return;
    }
    ShopItem* nearest = Nearest();
    // Ends the glide as soon as an end item is nearest, so inertia cannot carry the row on past
    // it.
    if (nearest == shopItems.front() || nearest == shopItems.back()) scroll->scrollPower = 0.0f;
    c.x += scroll->scrollPower / kPixelsPerUnit;
    container->SetPosition(c);
    // The selection stays as it was until the glide has run out.
    if (scroll->scrollPower != 0.0f || !nearest) return;
    selectedItem = nearest;
    const float d = centerScreen.x - nearest->transform().position().x;
    // The step is a share of the remaining distance: at d = 1 and a frame of 0.02 s it is 0.2. The
    // clamp below matters for frames longer than 0.1 s, where the step would exceed d and
    // overshoot.
    const float step = std::fabs(d) * 10.0f * world().time().deltaTime;
    // Every item gets the same shift, which keeps the spacing; the container itself stays put
    // here.
    for (ShopItem* item : shopItems) {
        glm::vec3 p = item->transform().position();
        p.x += std::clamp(d, -step, step);
        item->transform().SetPosition(p);
    }
    // Enlarges once only: afterwards the scale no longer equals the original, so it is not
    // multiplied again each frame.
    if (selectedItem->transform().localScale() == selectedItem->originalScale)
        selectedItem->transform().SetLocalScale(selectedItem->originalScale * kSelectedScale);
}

// All refusals come before the first write, so a failed purchase changes neither the list nor the
// points.
bool ShopHandler::UnlockShopItem(ShopItem& item) {
    const std::string& name = item.entity().name();
    // Owned already: never charged twice.
    if (item.unlocked || IsBought(name)) return false;
    // Too dear: the points never go below zero.
    if (SpecialPoints() < item.price || item.price < 0) return false;
    kiln::PreferenceStore& store = kiln::PreferenceStore::Current();
    // Each name is followed by a comma, so the next one can simply be appended: "a," becomes
    // "a,b,".
    store.SetString(boughtShopItemsPrefKey, store.GetString(boughtShopItemsPrefKey) + name + ",");
    if (ScoreHandler* s = ScoreHandler::instance) {
        s->removeSpecialPoints(item.price);
    } else {
        store.SetInt("SPECIALPOINTS", SpecialPoints() - item.price);
    }
    return true;
}

void ShopHandler::UseSelectedItem() {
    // A locked selection leaves the item in use and its saved name unchanged.
    if (!selectedItem || !selectedItem->unlocked) return;
    shopItemToUse = selectedItem;
    kiln::PreferenceStore::Current().SetString(shopItemToUsePrefKey, selectedItem->entity().name());
}
