#pragma once
#include "core/component.h"

// A developer's key: F4 gives the player's racer the race's crash grade at
// once, so the loss dialogue and its revive offer can be looked at without
// slamming into a dune first. Active in developer builds and with
// --developer, like the tuning panels.
class DeveloperCrashKey : public kiln::Component {
public:
    bool developerBuild = false;

    void OnFrame() override;
};
