#pragma once
#include <vector>

#include "core/component.h"

// A group of coins along the track. Every descendant of the group must be a
// coin: the group is scaled by 8 and lets each one settle onto the ground,
// on its first frame unless Settle was called before.
class CoinsParent : public kiln::Component {
public:
    // The group first, then its descendants depth first.
    std::vector<kiln::Transform*> Coins;

    // Called inside the build scope the group is spawned and placed in, the
    // coins' colliders are built once, where they stay, instead of being
    // built where the group was made and rebuilt by the next physics steps.
    void Settle();

    void OnFirstFrame() override;

private:
    bool settled_ = false;
};
