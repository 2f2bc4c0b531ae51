#pragma once
#include <glm/glm.hpp>

#include "core/component.h"
#include "core/entity.h"
#include "physics/body.h"
#include "render/sprite.h"

class BallManager;

// Makes a racer's graphic object follow its body, leaning with the climb or
// spinning with the speed. The graphic registers itself with the racer
// registry on its first frame, so the registry knows racers by their graphic.
class BallGraphicMovement : public kiln::Component {
public:
    kiln::Body* rigid = nullptr;
    // The body's transform, taken on the first frame.
    kiln::Transform* self = nullptr;
    BallManager* BM = nullptr;
    bool doLean = true;
    bool doRotation = false;
    // Added to the body position, metres.
    glm::vec3 Offset{0.0f};

    void OnFirstFrame() override;
    void OnFrame() override;

    // The lean angle in degrees for a body velocity and its vertical cap:
    // -30 (diving) to 40 (climbing), 5 in level flight.
    static float LeanAngle(glm::vec2 velocity, float maxYvel);

    // False once the body is gone (its pointers must not be used then).
    bool hasBody() const { return static_cast<bool>(body_); }

private:
    kiln::Weak<BallManager> body_;
};

// The visible ball of the player (the scene's ball object, swapped by the
// item menus): stands where the player's graphic stands, rolls with the
// player's speed and hides while that graphic is hidden (a crash).
class SceneBallFollow : public kiln::Component {
public:
    float radius = 0.5f;  // metres, for the roll

    void OnFirstFrame() override;
    void OnAfterFrame() override;

private:
    kiln::Weak<BallManager> player_;
    kiln::Weak<kiln::Entity> graphic_;
    kiln::Sprite* sprite_ = nullptr;
    float angle_ = 0.0f;  // degrees
    bool looksShown_ = true;
};
