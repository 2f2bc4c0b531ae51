#pragma once
#include <string>

#include "core/weak_ref.h"
#include "ui/text.h"

// Writes a number into a panel text only when it differs from the one shown,
// so panels do not build strings every frame.
inline void ShowNumber(const kiln::Weak<kiln::Text>& text, int value, int& shown, const std::string& prefix = {}) {
    if (value == shown) return;
    shown = value;
    if (kiln::Text* t = text.get()) t->SetText(prefix + std::to_string(value));
}
