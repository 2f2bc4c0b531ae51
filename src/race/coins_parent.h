#pragma once
#include <vector>

#include "core/component.h"

// A group of coins along the track. Every descendant of the group must be a
// coin: on its first frame the group lets each one settle onto the ground.
class CoinsParent : public kiln::Component {
public:
    // The group first, then its descendants depth first.
    std::vector<kiln::Transform*> Coins;

    void OnFirstFrame() override;
};
