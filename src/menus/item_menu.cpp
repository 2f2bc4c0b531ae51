/*
 * Builds a row of item buttons from a template, one for each entry of properties, and ties each
 * button to its item. OnCreate looks up the scroller and the original's rect first, because
 * SpawnButtons needs both, and SetUpButtons then pairs the two lists by index. After that, OnFrame
 * copies the scroller's nearest element.
 */
#include "menus/item_menu.h"

#include "core/entity.h"
#include "menus/button_select.h"
#include "menus/button_select_properties.h"
#include "menus/menu_scroller.h"
#include "ui/rect_transform.h"

void ItemMenu::OnCreate() {
    menuScroller = entity().Get<MenuScroller>();
    ButtonSelect* original = originalItemButton.get();
    if (original) originalButtonRectTransform = original->entity().Get<kiln::RectTransform>();
    SpawnButtons();
    SetUpButtons();
}

void ItemMenu::SpawnButtons() {
    ButtonSelect* original = originalItemButton.get();
    if (!original || !buttonTemplate) return;
    kiln::Transform* parent = original->transform().parent();
    const float y = originalButtonRectTransform ? originalButtonRectTransform->anchoredPosition.y : 0.0f;
    buttonsList.reserve(properties.size());
    for (size_t i = 0; i < properties.size(); ++i) {
        kiln::Entity& copy = world().Spawn(buttonTemplate, parent);
        copy.transform().SetLocalScale(glm::vec3(1.0f));
        copy.transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        if (auto* rt = copy.Get<kiln::RectTransform>()) rt->anchoredPosition = {currentX, y};
        currentX += distanceBetweenButtons;
        // The template must carry a ButtonSelect: a copy without one would be left out and shift
        // the index pairing in SetUpButtons.
        if (auto* b = copy.Get<ButtonSelect>()) buttonsList.push_back(b);
    }
    if (menuScroller) {
        const int count = static_cast<int>(properties.size());
        menuScroller->elementsNumber = count;
        menuScroller->distanceBetweenElements = distanceBetweenButtons;
        // The last button sits count - 1 steps from the first, so four buttons at 225 apart give a
        // limit of -675.
        menuScroller->maxXposition = -(distanceBetweenButtons * static_cast<float>(count - 1));
    }
    original->entity().SetActive(false);
}

void ItemMenu::SetUpButtons() {
    for (size_t i = 0; i < buttonsList.size() && i < properties.size(); ++i) buttonsList[i]->SetProperty(properties[i]);
}

void ItemMenu::OnFrame() {
    if (menuScroller) currentMenuItem = menuScroller->nearestElement;
}

int ItemMenu::unlockedCount() const {
    int u = 0;
    for (const ButtonSelect* b : buttonsList) u += b->isUnlocked ? 1 : 0;
    return u;
}
