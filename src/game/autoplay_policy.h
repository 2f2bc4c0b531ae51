#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "core/component.h"
#include "core/weak_ref.h"
#include "race/touch_source.h"

class BallManager;
namespace kiln {
class CircleCollider;
}

// A scripted touch for the player's racer, good enough to show the rules:
// press on the ground while the surface runs down-slope, let go on the climb
// (the racer flies off the crest); in the air, press (dive) or let go
// (float) by whichever of the two, kept up until touch-down, lands more
// smoothly on a down-slope; press in the moment of landing so that it counts
// for the combo.
class AutoplayPolicy : public kiln::Component, public TouchSource {
public:
    // Surface slope (dy/dx) below which the ground counts as a down-slope.
    float downSlope = -0.05f;
    // A landing keeps its bonus only on ground at least this steep downwards.
    float bonusSlope = -0.2f;
    // Seconds before touch-down from which the touch is held for the combo.
    float pressBeforeLanding = 0.1f;

    bool touching() const override;

    struct Landing {
        bool found = false;
        bool pastTrack = false;  // flies beyond the last dune
        float seconds = 0.0f;
        float slope = 0.0f;
        glm::vec2 velocity{0.0f};
    };
    // Where a flight from p with velocity v comes down, holding the touch or
    // not all the way, by the racer's air rules.
    Landing Predict(glm::vec2 p, glm::vec2 v, bool press) const;
    // The track's surface height and slope at x (world metres).
    bool Ground(float x, float& y, float& slope) const;

private:
    void BuildProfile() const;
    // Ground at x, searching forward from the profile index at (and left
    // by) *cursor: a predicted flight moves forward in small steps.
    bool GroundFrom(float x, size_t* cursor, float& y, float& slope) const;
    float LandingCost(const Landing& l) const;

    // The touch for a flight from p with velocity v.
    bool TouchInFlight(glm::vec2 p, glm::vec2 v) const;
    const BallManager* Ball() const;

    mutable std::vector<glm::vec2> profile_;  // surface points sorted by x
    // Highest surface point of each kTopStretch-wide stretch from the first point.
    mutable std::vector<float> tops_;
    mutable float topOfAll_ = 1e30f;  // the highest of tops_
    mutable size_t groundCursor_ = SIZE_MAX;
    // Everything a flight's touch depends on, compared bit for bit.
    struct FlightInputs {
        glm::vec2 p{0.0f}, v{0.0f};
        float gravity = 0.0f, radius = 0.0f;
        float upperPoint = 0.0f, tappedGravityScale = 0.0f, gravityModifier = 0.0f, minYValue = 0.0f, maxYvel = 0.0f;
        float downSlope = 0.0f, bonusSlope = 0.0f, pressBeforeLanding = 0.0f;
    };
    mutable FlightInputs lastFlight_;
    mutable bool lastFlightValid_ = false;
    mutable bool lastFlightTouch_ = false;
    mutable bool profileBuilt_ = false;
    mutable kiln::Weak<BallManager> ball_;
    mutable kiln::Weak<kiln::CircleCollider> circle_;
};
