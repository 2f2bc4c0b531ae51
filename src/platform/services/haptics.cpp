/*
 * Counts and logs each pulse first, then passes it on as a rumble if a game controller can be
 * found. The count and the log line therefore do not depend on any hardware.
 */
#include "services/haptics.h"

#include <SDL.h>

#include <cstdio>

#include "device/log.h"

namespace kiln {
namespace {

// Strengths of the low and high frequency motors, 0 to 0xFFFF, and the length in milliseconds.
struct Rumble {
    Uint16 low;
    Uint16 high;
    Uint32 ms;
};

Rumble RumbleFor(HapticKind kind) {
    switch (kind) {
        case HapticKind::MediumImpact:
            return {0x5000, 0x9000, 60};
        case HapticKind::Success:
            return {0x3000, 0xC000, 120};
        case HapticKind::Failure:
            return {0xFFFF, 0x6000, 300};
        case HapticKind::Vibrate:
            return {0xFFFF, 0xFFFF, 400};
    }
    return {0, 0, 0};
}

// The first connected controller, opened on demand. Only where SDL's event
// system already runs (a window): headless runs and tests never start it.
SDL_GameController* Controller() {
    // Kept between calls, so a pad is opened once and reused while it stays attached.
    static SDL_GameController* controller = nullptr;
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return nullptr;
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        return nullptr;
    if (controller && SDL_GameControllerGetAttached(controller)) return controller;
    // The pad was unplugged: its handle is closed before the search below looks for another.
    if (controller) {
        SDL_GameControllerClose(controller);
        controller = nullptr;
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        controller = SDL_GameControllerOpen(i);
        if (controller) break;
    }
    return controller;
}

}  // namespace

void Haptics::Play(HapticKind kind) {
    // The kind is the index, so counts_ needs a slot for every enumerator.
    ++counts_[static_cast<size_t>(kind)];
    // Composed on the stack: a landing's pulse must not reach the heap.
    char line[64];
    // The longest name, "medium impact", needs 23 bytes with prefix and terminator, well within
    // the 64.
    std::snprintf(line, sizeof line, "haptics: %s", Name(kind));
    LogInfo(line);
    if (SDL_GameController* pad = Controller()) {
        const Rumble r = RumbleFor(kind);
        // A new rumble replaces one still running. The result is ignored, as not every pad can
        // rumble.
        SDL_GameControllerRumble(pad, r.low, r.high, r.ms);
    }
}

int Haptics::totalPlayed() {
    int total = 0;
    for (int c : counts_) total += c;
    return total;
}

const char* Haptics::Name(HapticKind kind) {
    switch (kind) {
        case HapticKind::MediumImpact:
            return "medium impact";
        case HapticKind::Success:
            return "success";
        case HapticKind::Failure:
            return "failure";
        case HapticKind::Vibrate:
            return "vibrate";
    }
    return "unknown";
}

}  // namespace kiln
