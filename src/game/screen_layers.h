#pragma once
#include "core/component.h"
#include "core/weak_ref.h"

namespace kiln {
class Canvas;
class CanvasGroup;
class Entity;
class World;
}  // namespace kiln
class BallManager;

// The race scene carries two interface layers (the framework's panels and
// the template's panel set) and the race's own display. This keeps every
// screen to one of them at a time:
// - the race's head-up display and standings draw only while the race panel
//   is up, not on the main menu, the character selection or the shop;
// - the framework's interface steps aside while the template's shop or its
//   main menu covers the screen;
// - after a crash the revive video is offered first (its countdown runs from
//   the crash), the one more chance once that offer is over, and the loss
//   dialogue waits while the one-more-chance panel is up;
// - the template's in-race buttons wait under the framework's pause and
//   after a crash, and its
//   menu buttons under the main menu's settings and exit boxes.
// Hiding never switches a panel's object off (that would restart the level
// flow): canvases are disabled and the loss dialogue is faded out. The one
// exception is the one-more-chance panel, which has no start-up of its own
// and is held back, not shown, while the revive offer runs.
class ScreenLayers : public kiln::Component {
public:
    // After every component's frame: what they showed this frame is sorted
    // out before it is drawn.
    void OnAfterFrame() override;

    bool chanceHeld() const { return chanceHeld_; }

private:
    void Resolve();

    kiln::Weak<kiln::Canvas> raceHud_, raceCanvas_, interface_, menuButtons_;
    kiln::Weak<kiln::CanvasGroup> lossDialogue_, rewardPanel_, inGame_;
    kiln::Weak<BallManager> player_;
    bool chanceHeld_ = false;
    static constexpr int kResolveEveryFrames = 30;
    int resolveWait_ = 0;
};

// Adds the keeper to the race scene; the pieces are found by name on its
// first frames.
void InstallScreenLayers(kiln::World& world);

// Whether the entity is drawn: active, under enabled canvases and not faded
// out by a canvas group.
bool DrawnOnScreen(const kiln::Entity& e);
