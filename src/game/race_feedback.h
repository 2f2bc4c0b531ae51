#pragma once
#include "core/component.h"
#include "core/weak_ref.h"

namespace kiln {
class World;
class Entity;
}  // namespace kiln
class BallManager;

// Keeps a world object at the race camera's x (the bonus lines span the view).
class FollowCameraX : public kiln::Component {
public:
    void OnFirstFrame() override;
    void OnAfterFrame() override;
};

// Tells the race screen what the player's racer does: a landing message for
// a perfect or smooth landing, the sky messages when the ball climbs through
// the top and sky lines (until the racer rests) and the bottom line faded in
// at the start.
class RaceFeedback : public kiln::Component {
public:
    kiln::Weak<BallManager> player;
    kiln::Weak<kiln::Entity> ball;  // the ball the player sees

    void OnFrame() override;

private:
    int landingsSeen_ = 0;
    float lastHeight_ = 0.0f;
    bool started_ = false;
    bool over_ = false;
};

// Heights of the bonus lines, world metres: the bottom one is where a climb
// boosts the racer.
inline constexpr float kBottomLineY = 4.0f;
inline constexpr float kTopLineY = 9.0f;
inline constexpr float kSkyLineY = 13.0f;

// The race screen's feedback: Messages with its three texts, the combo
// caption on the player's racer, BonusLinesManager with its lines, and the
// RaceFeedback that calls them.
void BuildRaceFeedback(kiln::World& world, BallManager* player, kiln::Entity* ball);
