/*
 * Drains the SDL event queue once per frame and passes each event on to Input or the world.
 * BeginFrame runs before the first event, because it would otherwise wipe the flags those events
 * raise. Positions are converted on the way from SDL's top-left origin to the bottom-left origin
 * Input uses, with the size of the window the event names.
 */
#include "input/sdl_event_pump.h"

#include <SDL.h>

#include "core/world.h"
#include "input/input.h"
#include "input/sdl_keys.h"

namespace kiln {
namespace {

glm::vec2 WindowSize(Uint32 windowId) {
    int w = 0, h = 0;
    if (SDL_Window* win = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(win, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// Window pixels (origin top left) to screen pixels (origin bottom left).
glm::vec2 ToScreen(Uint32 windowId, int x, int y) {
    // In a window 720 high, y = 100 from the top becomes 620 from the bottom.
    return {static_cast<float>(x), WindowSize(windowId).y - static_cast<float>(y)};
}

// Finger positions come as fractions of the window.
glm::vec2 FingerToScreen(Uint32 windowId, float nx, float ny) {
    const glm::vec2 size = WindowSize(windowId);
    // In a 1280 by 720 window, the fractions (0.25, 0.25) become (320, 540).
    return {nx * size.x, size.y - ny * size.y};
}

void ToggleFullscreen(Uint32 windowId) {
    SDL_Window* win = SDL_GetWindowFromID(windowId);
    if (!win) return;
    // SDL's desktop flag includes the bit of plain fullscreen, so the test for nonzero finds
    // either mode.
    const bool full = (SDL_GetWindowFlags(win) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(win, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace

void SdlEventPump::PollInput(World& world) {
    Input::BeginFrame();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: world.Quit(); break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    // Keys let go while another window has the focus may send no key-up here, and
                    // would otherwise stay held after the return.
                    Input::Reset();
                    world.SetAppPaused(true);
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    world.SetAppPaused(false);
                }
                break;
            case SDL_KEYDOWN:
                // Handled before SetKey, so the game does not see this Return as pressed; its
                // key-up then finds the key not held and raises nothing.
                if (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT) && !e.key.repeat) {
                    ToggleFullscreen(e.key.windowID);
                    break;
                }
                // SetKey ignores a key already held, but after Reset or Alt+Enter the key is not
                // marked as held, and a repeat would pass for a new press.
                if (!e.key.repeat) Input::SetKey(KeyFromSdl(e.key.keysym.sym), true);
                break;
            case SDL_KEYUP: Input::SetKey(KeyFromSdl(e.key.keysym.sym), false); break;
            case SDL_TEXTINPUT: Input::AddText(e.text.text); break;
            // Touches arrive as finger events; the mouse events SDL makes
            // from them would count the same touch twice.
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                Input::SetPointer(e.type == SDL_MOUSEBUTTONDOWN, ToScreen(e.button.windowID, e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                Input::SetPointerPosition(ToScreen(e.motion.windowID, e.motion.x, e.motion.y));
                break;
            case SDL_FINGERDOWN:
                Input::TouchDown(static_cast<int>(e.tfinger.fingerId),
                                 FingerToScreen(e.tfinger.windowID, e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERMOTION:
                Input::TouchMove(static_cast<int>(e.tfinger.fingerId),
                                 FingerToScreen(e.tfinger.windowID, e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERUP:
                Input::TouchUp(static_cast<int>(e.tfinger.fingerId),
                               FingerToScreen(e.tfinger.windowID, e.tfinger.x, e.tfinger.y));
                break;
            default: break;
        }
    }
}

}  // namespace kiln
