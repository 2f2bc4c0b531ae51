#pragma once
#include <vector>

#include "core/component.h"
#include "core/weak_ref.h"
#include "core/world.h"

namespace kiln {
class RectTransform;
}
class ButtonSelect;
class ButtonSelectProperties;
class MenuScroller;

// One scrolling menu of one item kind: a button per item, spaced along the
// scroller on the same object.
class ItemMenu : public kiln::Component {
public:
    enum class MenuType : int { balls = 0, grounds = 1, worlds = 2 };

    // The template button: the hidden original in the scene, and how to
    // build a copy of it.
    kiln::Weak<ButtonSelect> originalItemButton;
    kiln::Template buttonTemplate;
    std::vector<ButtonSelect*> buttonsList;
    std::vector<ButtonSelectProperties*> properties;
    float currentX = 0.0f;
    float distanceBetweenButtons = 225.0f;
    kiln::RectTransform* originalButtonRectTransform = nullptr;
    MenuScroller* menuScroller = nullptr;
    int currentMenuItem = 0;
    MenuType menuType = MenuType::balls;

    void OnCreate() override;
    void OnFrame() override;

    int unlockedCount() const;

private:
    void SpawnButtons();
    void SetUpButtons();
};
