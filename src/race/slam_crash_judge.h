#pragma once
#include <glm/glm.hpp>

#include "core/component.h"
#include "core/weak_ref.h"

class BallManager;

// The race's crash: the player's racer slamming into the sand, nose-first
// into the face of a dune or straight down from high up in a dive. What
// counts is the hit, the speed the contact takes out of the direction the
// racer was going in one physics step: a bad landing costs a few metres per
// second, a slam most of a fast racer's headway. From crashSpeedLoss on the
// judge gives the racer the crash grade (death, camera shake, the lost race).
// Rivals never crash, and neither does a racer that has reached the landing
// zone.
class SlamCrashJudge : public kiln::Component {
public:
    kiln::Weak<BallManager> player;
    // The hit, in metres per second, from which a contact is a crash.
    float crashSpeedLoss = 16.0f;
    // The hardest hit of the racer so far (for the tuning of crashSpeedLoss).
    float hardestHit = 0.0f;

    // Speed along the approach `before` that `after` no longer has.
    static float Hit(glm::vec2 before, glm::vec2 after);

    void OnFirstFrame() override;

private:
    // After every physics step: its contacts are in the velocity, a
    // landing-zone contact has set Landed.
    bool Watch();

    // Crash grade given, the death sequence not yet through.
    bool crashing_ = false;
};
