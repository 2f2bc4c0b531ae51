#pragma once
// The leaderboard list in the current world (see native_dialog.h): the
// configured leaderboards' names, one a line, with "Done".
#include <functional>
#include <string>
#include <vector>

namespace kiln {

class Component;
class NativeDialog;

NativeDialog* ShowLeaderboardList(const std::vector<std::string>& leaderboards, std::function<void()> onClosed = {},
                                  Component* owner = nullptr);

}  // namespace kiln
