#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace kiln {

// Opens an address in the browser or store app through the system opener
// (xdg-open), started directly, never through a shell. Only http, https,
// itms-apps and market addresses are opened; any other is refused with the
// error line "Refused to open address: <address>". Returns whether the
// address was handed on.
bool OpenURL(std::string_view address);

// Tests: while a recorder is set, accepted addresses go to it instead of the
// system opener. An empty function restores the opener.
using UrlRecorder = std::function<void(const std::string&)>;
void SetUrlRecorder(UrlRecorder recorder);

// Whether the address has one of the accepted schemes (case-insensitive).
bool IsOpenableURL(std::string_view address);

}  // namespace kiln
