/*
 * Runs the item selection screen: a tab picks an ItemMenu, its scroller picks an item, and SetItem
 * hands that item to WorldGraphicsManager and stores the choice. OnFirstFrame loads the stored
 * choices, applies them menu by menu and then hides the screen. OnFrame refreshes the unlocked
 * counts, follows the item nearest the scroller's centre point and starts the fades of the message
 * and the select button. Each fade shares a flag with OnFrame's checks; the routine flips it on
 * entry, and an older fade ends once it sees the flag changed.
 */
#include "menus/item_selection_menu.h"

#include <algorithm>

#include "core/entity.h"
#include "core/world.h"
#include "input/input.h"
#include "menus/button_select.h"
#include "menus/button_select_properties.h"
#include "menus/item_menu.h"
#include "menus/menu_scroller.h"
#include "race/grounds.h"
#include "race/world_graphics_manager.h"
#include "storage/preference_store.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/text.h"

namespace {
constexpr float kTabScale = 1.2f;

void ScaleOf(kiln::Component* c, float s) {
    if (c) c->transform().SetLocalScale(glm::vec3(s, s, 1.0f));
}

// Index of the saved choice of a menu kind.
int SavedIndexOf(ItemMenu::MenuType type) {
    // The slots do not follow the MenuType values: worlds is 2 there but uses slot 1, and grounds
    // is 1 but uses slot 2. Reordering them would apply already stored choices to the wrong menu.
    switch (type) {
        case ItemMenu::MenuType::balls: return 0;
        case ItemMenu::MenuType::worlds: return 1;
        case ItemMenu::MenuType::grounds: return 2;
    }
    return 0;
}
}  // namespace

void ItemSelectionMenu::OnDestroyed() {
    if (instance == this) instance = nullptr;
}

void ItemSelectionMenu::LoadPrefs() {
    kiln::PreferenceStore& store = kiln::PreferenceStore::Current();
    // Stops at the shorter of the two lists, so each number has a key. A key not stored yet gives
    // 0, the first item.
    for (size_t i = 0; i < savedMenuSelectInts.size() && i < savedMenuSelectPrefs.size(); ++i)
        savedMenuSelectInts[i] = store.GetInt(savedMenuSelectPrefs[i], 0);
}

void ItemSelectionMenu::SavePrefs() {
    kiln::PreferenceStore& store = kiln::PreferenceStore::Current();
    for (size_t i = 0; i < savedMenuSelectInts.size() && i < savedMenuSelectPrefs.size(); ++i)
        store.SetInt(savedMenuSelectPrefs[i], savedMenuSelectInts[i]);
}

void ItemSelectionMenu::OnFirstFrame() {
    LoadPrefs();
    if (kiln::Text* t = infoMessage.get()) {
        currentInfoMessageColor = t->color;
        // The same colour with zero alpha, so the fades change only the opacity. The original has
        // to be kept first, since the text itself is made invisible next.
        fadedInfoMessageColor = kiln::Color(glm::vec3(t->color), 0.0f);
        t->color = fadedInfoMessageColor;
    }
    if (kiln::Button* b = selectButton.get()) {
        if (kiln::Image* img = b->entity().Get<kiln::Image>()) {
            currentSetButtonColor = img->color;
            fadedSetButtonColor = kiln::Color(glm::vec3(img->color), 0.0f);
            img->color = fadedSetButtonColor;
        }
        // Matches the invisible start; SetButtonFade turns it on with the first fade in.
        b->interactable = false;
    }
    // SetItem works on the current menu, so each menu has to be activated before its stored choice
    // can be applied. Menu 0 comes last because it is the one left open.
    if (menus.size() >= 3) {
        ActivateMenu(1);
        SetItem(0);
        ActivateMenu(2);
        SetItem(0);
    }
    ActivateMenu(0);
    SetItem(0);
    CheckInfosNumber();
    entity().SetActive(false);
}

void ItemSelectionMenu::ActivateMenu(int menuId) {
    if (menuId < 0 || menuId >= static_cast<int>(menus.size())) return;
    // All tabs go back to normal size and all menus are hidden before the chosen one is raised, so
    // the previous tab need not be known.
    for (size_t i = 0; i < menus.size(); ++i) {
        if (menus[i]) menus[i]->entity().SetActive(false);
        if (i < navigationButtons.size()) ScaleOf(navigationButtons[i].get(), 1.0f);
        if (i < fillImageButtons.size()) ScaleOf(fillImageButtons[i].get(), 1.0f);
    }
    const size_t id = static_cast<size_t>(menuId);
    currentMenu = menus[id];
    if (currentMenu) currentMenu->entity().SetActive(true);
    if (id < navigationButtons.size()) ScaleOf(navigationButtons[id].get(), kTabScale);
    if (id < fillImageButtons.size()) ScaleOf(fillImageButtons[id].get(), kTabScale);
}

void ItemSelectionMenu::SetItem(int byButton) {
    ItemMenu* menu = currentMenu;
    if (!menu) return;
    const int saved = SavedIndexOf(menu->menuType);
    const int count = static_cast<int>(menu->buttonsList.size());
    // A value of 1 means a pick by the player and takes the item nearest in the scroller; other
    // values reapply the stored choice.
    int index = byButton == 1 ? menu->currentMenuItem : savedMenuSelectInts[static_cast<size_t>(saved)];
    auto usable = [&](int i) {
        return i >= 0 && i < count && menu->buttonsList[static_cast<size_t>(i)]->property &&
               menu->buttonsList[static_cast<size_t>(i)]->isUnlocked;
    };
    if (!usable(index)) {
        // A pick on a locked or missing item changes nothing; a saved choice
        // that no longer fits the menu falls back to its first item.
        if (byButton == 1) return;
        index = 0;
        if (!usable(index)) return;
    }
    ButtonSelectProperties* prop = menu->buttonsList[static_cast<size_t>(index)]->property;
    if (WorldGraphicsManager* graphics = WorldGraphicsManager::instance) {
        switch (menu->menuType) {
            case ItemMenu::MenuType::balls: graphics->currentBallObject = prop->item; break;
            case ItemMenu::MenuType::worlds: graphics->currentWorldObject = prop->item; break;
            case ItemMenu::MenuType::grounds:
                // A ground is not held in the item template, so it is taken from the Grounds
                // component on the property's entity and kept as a weak reference.
                if (Grounds* g = prop->entity().Get<Grounds>()) graphics->currentGround = g->weak<Grounds>();
                break;
        }
    }
    // Reached only with a usable index, so a locked pick is never stored. When a stored choice
    // fell back to the first item, this replaces the old number with 0.
    savedMenuSelectInts[static_cast<size_t>(saved)] = index;
    for (int i = 0; i < count; ++i) menu->buttonsList[static_cast<size_t>(i)]->isSelected = i == index;
    SavePrefs();
}

void ItemSelectionMenu::OnFrame() {
    CheckInfosNumber();
    if (currentMenu && currentMenu->entity().activeInHierarchy()) ControlSelectButtons();
    constexpr kiln::Key keys[] = {kiln::Key::Alpha1, kiln::Key::Alpha2, kiln::Key::Alpha3};
    for (int i = 0; i < 3; ++i) {
        // Comparing with the open menu keeps a held key from activating the same menu again every
        // frame. A key without a menu compares against null, and ActivateMenu then rejects its
        // index.
        if (kiln::Input::keyHeld(keys[i]) && currentMenu != (static_cast<size_t>(i) < menus.size() ? menus[static_cast<size_t>(i)] : nullptr))
            ActivateMenu(i);
    }
}

void ItemSelectionMenu::CheckInfosNumber() {
    for (size_t i = 0; i < menus.size(); ++i) {
        const ItemMenu* m = menus[i];
        if (!m) continue;
        const int u = m->unlockedCount();
        const int n = static_cast<int>(m->buttonsList.size());
        // Text and fill are rebuilt only when the unlocked count differs from the one last shown;
        // a change in the list's length alone does not refresh them.
        if (i < shownUnlocked_.size() && shownUnlocked_[i] == u) continue;
        if (i < shownUnlocked_.size()) shownUnlocked_[i] = u;
        if (i < infoTextButtons.size())
            if (kiln::Text* t = infoTextButtons[i].get()) t->SetText("(" + std::to_string(u) + "/" + std::to_string(n) + ")");
        // An empty menu would divide by zero. With 3 of 12 items unlocked, the fill is 0.25.
        if (i < fillImageButtons.size() && n > 0)
            if (kiln::Image* img = fillImageButtons[i].get())
                img->SetFillAmount(static_cast<float>(u) / static_cast<float>(n));
    }
}

void ItemSelectionMenu::ControlSelectButtons() {
    currentMenuItem = currentMenu->currentMenuItem;
    const auto& buttons = currentMenu->buttonsList;
    const bool inList = currentMenuItem >= 0 && currentMenuItem < static_cast<int>(buttons.size());
    const ButtonSelect* item = inList ? buttons[static_cast<size_t>(currentMenuItem)] : nullptr;
    if (kiln::Button* b = selectButton.get()) {
        // A locked item hides the button's entity altogether, separately from the colour fade
        // below.
        const bool show = item && item->isUnlocked;
        if (b->entity().activeSelf() != show) b->entity().SetActive(show);
    }
    const MenuScroller* scroller = currentMenu->menuScroller;
    if (item && scroller && scroller->isOnItemElement) {
        if (kiln::Text* t = infoMessage.get(); t && item->property && t->text() != item->property->infoMessage)
            t->AssignText(item->property->infoMessage);
        // The routine flips its flag as it begins, so the following frames do not start the same
        // fade again.
        if (!infoMessageActive) StartRoutine(InfoMessageFade());
        if (!setButtonActive) StartRoutine(SetButtonFade());
    } else {
        if (infoMessageActive) StartRoutine(InfoMessageFade());
        if (setButtonActive) StartRoutine(SetButtonFade());
    }
}

kiln::Routine ItemSelectionMenu::InfoMessageFade() {
    // The direction comes from the flag, not from a parameter: each start reverses the last one,
    // so callers must check the flag first.
    const bool fadingIn = !infoMessageActive;
    infoMessageActive = fadingIn;
    const kiln::Color from = fadingIn ? fadedInfoMessageColor : currentInfoMessageColor;
    const kiln::Color to = fadingIn ? currentInfoMessageColor : fadedInfoMessageColor;
    float t = 0.0f;
    while (t <= 1.0f) {
        t += world().time().deltaTime / kFadeSeconds;
        // The last step usually overshoots, and the limit makes it land exactly on the target: t =
        // 1.04 is mixed as 1.0.
        if (kiln::Text* text = infoMessage.get()) text->color = glm::mix(from, to, std::min(t, 1.0f));
        co_await kiln::WaitEndOfFrame();
        // A newer fade took over.
        if (infoMessageActive != fadingIn) co_return;
    }
}

kiln::Routine ItemSelectionMenu::SetButtonFade() {
    const bool fadingIn = !setButtonActive;
    setButtonActive = fadingIn;
    const kiln::Color from = fadingIn ? fadedSetButtonColor : currentSetButtonColor;
    const kiln::Color to = fadingIn ? currentSetButtonColor : fadedSetButtonColor;
    // Switched before the colour starts to move, so a button that is fading out stops taking
    // clicks at once.
    if (kiln::Button* b = selectButton.get()) b->interactable = fadingIn;
    float t = 0.0f;
    while (t <= 1.0f) {
        t += world().time().deltaTime / kFadeSeconds;
        if (kiln::Button* b = selectButton.get())
            if (kiln::Image* img = b->entity().Get<kiln::Image>()) img->color = glm::mix(from, to, std::min(t, 1.0f));
        co_await kiln::WaitEndOfFrame();
        // Without this exit, a fade reversed halfway would leave two routines writing opposite
        // colours to the same image each frame.
        if (setButtonActive != fadingIn) co_return;
    }
}
