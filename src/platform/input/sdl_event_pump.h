#pragma once
#include "core/frame_service.h"

namespace kiln {

// The window's input source: drains the SDL event queue at the start of
// every frame into Input, and turns window events into world events: closing
// the window quits, losing the focus pauses the app (World::SetAppPaused
// true, every press released), regaining it resumes, Alt+Enter toggles the
// window between fullscreen and windowed. Needs SDL's video subsystem.
class SdlEventPump : public FrameService {
public:
    void PollInput(World& world) override;
};

}  // namespace kiln
