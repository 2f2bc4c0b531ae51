#pragma once
// Alert dialogs in the current world (see native_dialog.h). The answer
// arrives on the game thread once the player presses a button; with an
// owner, only while the owner lives. Without a world nothing is shown and
// null is returned.
#include <functional>
#include <string>

namespace kiln {

class Component;
class NativeDialog;

NativeDialog* ShowAlert(std::string title, std::string message, std::string button,
                        std::function<void()> onClosed = {}, Component* owner = nullptr);

// onAnswer receives the label of the button pressed.
NativeDialog* ShowAlert(std::string title, std::string message, std::string button1, std::string button2,
                        std::function<void(const std::string&)> onAnswer, Component* owner = nullptr);

}  // namespace kiln
