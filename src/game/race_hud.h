#pragma once
#include "core/component.h"
#include "core/weak_ref.h"

namespace kiln {
class Entity;
class Text;
class World;
}  // namespace kiln
class BallManager;

// The coins picked in this run, shown in the corner of the race.
class CoinCounter : public kiln::Component {
public:
    kiln::Weak<kiln::Text> text;

    void OnFirstFrame() override;
    // Rewrites the text only when the score moved: no allocation per frame.
    void OnFrame() override;

private:
    int shown_ = -1;
};

// Stands on the world point under the on-screen coin counter, so that coins
// flying to it end on the counter whatever the race camera does. Off until a
// burst needs it.
class CoinCounterAnchor : public kiln::Component {
public:
    void OnAfterFrame() override;
};

// When the player's racer lands, the coins of the run burst from it and fly
// to the counter, a coin sound each.
class LandingCoinBurst : public kiln::Component {
public:
    kiln::Weak<BallManager> player;
    kiln::Weak<kiln::Entity> counter;

    void OnFrame() override;
    bool burst() const { return burst_; }

private:
    bool burst_ = false;
};

// The race's head-up display: a coin and the coin counter, top left.
kiln::Entity& SpawnRaceHud(kiln::World& world);
