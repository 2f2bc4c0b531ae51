/*
 * Holds one item button's state: weak links to its widgets, a plain pointer to the item's
 * property, and two flags that OnFrame turns into looks.
 */
#pragma once
#include "core/component.h"
#include "core/weak_ref.h"
#include "render/color.h"

namespace kiln {
class Button;
class Image;
}  // namespace kiln
class ButtonSelectProperties;

// One item button of an item menu.
class ButtonSelect : public kiln::Component {
public:
    kiln::Weak<kiln::Button> button;
    kiln::Weak<kiln::Image> buttonImage;
    kiln::Weak<kiln::Image> isSelectedImage;
    kiln::Color notUnlockedColor{0.25f, 0.25f, 0.3f, 0.85f};
    ButtonSelectProperties* property = nullptr;
    // A copy taken by SetProperty, not a live view of the property's flag.
    bool isUnlocked = false;
    bool isSelected = false;

    void SetProperty(ButtonSelectProperties* prop);
    void OnFrame() override;
};
