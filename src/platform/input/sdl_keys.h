#pragma once
// Internal to the input service: SDL key codes to our keys.
#include <SDL_keycode.h>

#include "input/key.h"

namespace kiln {

Key KeyFromSdl(SDL_Keycode code);

}  // namespace kiln
