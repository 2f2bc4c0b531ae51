/*
 * Turns a title, a message and one or two button labels into dialog content with a single row of
 * buttons, and opens it in the current world. Both overloads look up the world first and return
 * null after a logged warning if there is none.
 */
#include "services/alert_dialog.h"

#include "core/world.h"
#include "device/log.h"
#include "services/native_dialog.h"

namespace kiln {
namespace {

World* DialogWorld(const std::string& title) {
    World* world = World::Current();
    if (!world) LogWarning("dialog not shown, no world is running: " + title);
    return world;
}

}  // namespace

NativeDialog* ShowAlert(std::string title, std::string message, std::string button, std::function<void()> onClosed,
                        Component* owner) {
    // The title is still needed for the warning, so this comes before it is moved into the
    // content.
    World* world = DialogWorld(title);
    if (!world) return nullptr;
    DialogContent content{std::move(title), std::move(message), {}, {}};
    content.buttonRows.push_back({DialogButton{std::move(button), std::move(onClosed)}});
    return NativeDialog::Open(*world, std::move(content), owner);
}

NativeDialog* ShowAlert(std::string title, std::string message, std::string button1, std::string button2,
                        std::function<void(const std::string&)> onAnswer, Component* owner) {
    World* world = DialogWorld(title);
    if (!world) return nullptr;
    // Both buttons share this one callable, so state kept inside it is common to both answers and
    // it need not be copied per button.
    auto answer = std::make_shared<std::function<void(const std::string&)>>(std::move(onAnswer));
    auto reply = [answer](std::string label) {
        return [answer, label = std::move(label)] {
            // An empty onAnswer is allowed; the press then reports nothing.
            if (*answer) (*answer)(label);
        };
    };
    DialogContent content{std::move(title), std::move(message), {}, {}};
    std::vector<DialogButton> row;
    // The label is copied because it is used twice: as the button's text and as the answer its
    // closure passes on.
    row.push_back({button1, reply(button1)});
    row.push_back({button2, reply(button2)});
    content.buttonRows.push_back(std::move(row));
    return NativeDialog::Open(*world, std::move(content), owner);
}

}  // namespace kiln
