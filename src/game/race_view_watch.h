#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "core/component.h"
#include "core/weak_ref.h"

class BallManager;
namespace kiln {
class Entity;
}

// Counts, over the frames of a race (the player's start until it comes to
// rest), how often the ball the player watches leaves the race camera's view
// and how often no ground is in it. The view is the camera's rectangle on a
// 16:9 output, the shape of the window.
class RaceViewWatch : public kiln::Component {
public:
    kiln::Weak<BallManager> player;
    kiln::Weak<kiln::Entity> ball;
    float ballRadius = 0.5f;
    // Top of the landing zone's floor, where the ground runs on past the dunes.
    float landingFloorY = 0.0f;
    glm::vec2 screenSize{1280.0f, 720.0f};

    int frames() const { return frames_; }
    int ballOutOfViewFrames() const { return ballOut_; }
    int groundOutOfViewFrames() const { return groundOut_; }

    // After the camera has moved for the frame.
    void OnAfterFrame() override;

    // The camera's visible rectangle (left, bottom, right, top) in world metres.
    glm::vec4 VisibleRect() const;
    bool BallInView(const glm::vec4& view) const;
    bool GroundInView(const glm::vec4& view) const;

private:
    void BuildProfile();

    std::vector<glm::vec2> profile_;  // the dunes' surface, sorted by x
    float trackEnd_ = 0.0f;
    mutable size_t edgeCursor_ = 0;
    int frames_ = 0, ballOut_ = 0, groundOut_ = 0;
};
