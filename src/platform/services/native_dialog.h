#pragma once
// The panel behind our native-looking services (alerts, share sheet, rating
// prompt, leaderboard list): drawn by our own UI on a canvas of its own over
// everything else, kept across scene loads, shading and blocking the game
// behind it. Pressing any button closes the dialog and then runs that
// button's action on the game thread (the UI routes the press in frame step
// 1). When the dialog names an owner component, the actions of a destroyed
// owner are never run.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/component.h"
#include "core/weak_ref.h"

namespace kiln {

class Button;
class World;

struct DialogButton {
    std::string label;
    std::function<void()> onPress;
};

struct DialogContent {
    std::string title;
    // Line feeds start new lines; long lines are wrapped at spaces.
    std::string message;
    // A list under the message, one entry a line.
    std::vector<std::string> listLines;
    // Rows of buttons, top to bottom, each laid out left to right.
    std::vector<std::vector<DialogButton>> buttonRows;
};

class NativeDialog : public Component {
public:
    // Builds the dialog in the world; null without buttons (it could never close).
    static NativeDialog* Open(World& world, DialogContent content, Component* owner = nullptr);
    // The dialogs open in the world, oldest first.
    static std::vector<NativeDialog*> OpenDialogs(World& world);

    const std::string& title() const { return content_.title; }
    const std::string& message() const { return content_.message; }
    const std::vector<std::string>& listLines() const { return content_.listLines; }
    // Every button, row by row.
    const std::vector<Button*>& buttons() const { return buttons_; }
    Button* ButtonLabelled(std::string_view label) const;
    bool closed() const { return closed_; }

    // What a click on the button at this index does.
    void Press(std::size_t index);

    // Breaks text into lines of at most maxChars characters (UTF-8 aware) at
    // spaces; words longer than a line are cut.
    static std::vector<std::string> Wrap(std::string_view text, std::size_t maxChars);

private:
    void Build(World& world);

    DialogContent content_;
    std::vector<std::function<void()>> actions_;
    std::vector<std::string> labels_;
    std::vector<Button*> buttons_;
    Weak<Component> owner_;
    bool hasOwner_ = false;
    bool closed_ = false;
};

}  // namespace kiln
