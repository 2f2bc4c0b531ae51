#pragma once
// The share sheet in the current world (see native_dialog.h): shows the
// text and the address with "Close" and "Share". On a desktop, sharing puts
// the text and the address on the clipboard (where a window runs). The
// result arrives on the game thread; with an owner, only while it lives.
#include <functional>
#include <string>

namespace kiln {

class Component;
class NativeDialog;

enum class ShareResult { Shared, Closed };

struct ShareContent {
    std::string text;
    std::string url;
};

NativeDialog* ShowShareSheet(const ShareContent& content, std::function<void(ShareResult)> onDone,
                             Component* owner = nullptr);

}  // namespace kiln
