#pragma once
#include "core/component.h"

// A developer's key: F4 gives the player's racer the race's crash grade, so
// the loss dialogue and its revive offer can be reached and looked at. The
// shipped track itself has no crash. Active in developer builds and with
// --developer, like the tuning panels.
class DeveloperCrashKey : public kiln::Component {
public:
    bool developerBuild = false;

    void OnFrame() override;
};
