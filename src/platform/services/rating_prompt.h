#pragma once
// The store-rating prompt in the current world (see native_dialog.h):
// "Enjoying <product>?" with five star buttons and "Not Now". onDone
// receives the stars given (1 to 5), or 0 when the player declined.
#include <functional>

namespace kiln {

class Component;
class NativeDialog;

NativeDialog* ShowRatingPrompt(std::function<void(int stars)> onDone = {}, Component* owner = nullptr);

// Stars given at the last answered prompt of this run; 0 when none.
int LastRating();

}  // namespace kiln
