#pragma once
#include <cstdint>

#include "core/component.h"

// One coin: it settles onto the ground below it, spins, and is taken by the
// player's racer for one point.
class CoinsRotator : public kiln::Component {
public:
    kiln::Transform* Self = nullptr;
    // Degrees per second about the coin's own y axis.
    float RotateSpeed = 120.0f;
    // Physics layers of the ground the coin settles on.
    uint32_t DetectLayer = 0xFFFFFFFFu;

    void OnFirstFrame() override;
    void OnFrame() override;
    void OnTriggerEnter(const kiln::TriggerContact& contact) override;

    // Moves the coin to just above the first ground straight below it; a coin
    // with no ground below stays where it is.
    void AdjustPosition();

private:
    // The coin's world x as of its transform's placementVersion.
    float x_ = 0.0f;
    uint64_t xVersion_ = UINT64_MAX;
};
