/*
 * Ties an item's property to its button, then repaints that button each frame from the two flags.
 */
#include "menus/button_select.h"

#include "core/entity.h"
#include "menus/button_select_properties.h"
#include "ui/image.h"

void ButtonSelect::SetProperty(ButtonSelectProperties* prop) {
    property = prop;
    if (!prop) return;
    if (kiln::Image* img = buttonImage.get()) img->texture = prop->spriteForButtons;
    prop->CalculateMessage();
    // Has to follow CalculateMessage, which works out the flag that is copied here.
    isUnlocked = prop->isUnlocked;
}

void ButtonSelect::OnFrame() {
    if (kiln::Image* mark = isSelectedImage.get()) {
        if (mark->entity().activeSelf() != isSelected) mark->entity().SetActive(isSelected);
    }
    if (kiln::Image* img = buttonImage.get()) img->color = isUnlocked ? kiln::Color(1.0f) : notUnlockedColor;
}
