/*
 * Shows the text and address in a dialog and tells the callback which of its two buttons was
 * pressed. With no running world it returns nullptr and the callback is not called.
 */
#include "services/share_sheet.h"

#include <SDL.h>

#include <memory>

#include "core/world.h"
#include "device/log.h"
#include "services/native_dialog.h"

namespace kiln {

NativeDialog* ShowShareSheet(const ShareContent& content, std::function<void(ShareResult)> onDone,
                             Component* owner) {
    World* world = World::Current();
    if (!world) {
        LogWarning("share sheet not shown, no world is running");
        return nullptr;
    }
    auto done = std::make_shared<std::function<void(ShareResult)>>(std::move(onDone));
    std::string shared = content.text;
    // The newline goes in only between two non-empty parts: "Hi" and "u" give "Hi", a line break
    // and "u", while an address alone stays "u".
    if (!content.url.empty()) shared += (shared.empty() ? "" : "\n") + content.url;
    DialogContent dialog{"Share", shared, {}, {}};
    std::vector<DialogButton> row;
    row.push_back({"Close", [done] {
                       if (*done) (*done)(ShareResult::Closed);
                   }});
    // Holds its own copy of the text, because content is a reference that may be gone by the time
    // of the press.
    row.push_back({"Share", [done, shared] {
                       // The clipboard exists only where SDL's video runs (a window).
                       if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetClipboardText(shared.c_str());
                       LogInfo("share sheet: shared");
                       if (*done) (*done)(ShareResult::Shared);
                   }});
    dialog.buttonRows.push_back(std::move(row));
    return NativeDialog::Open(*world, std::move(dialog), owner);
}

}  // namespace kiln
