#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

#include "core/component.h"
#include "core/transform.h"
#include "physics/body.h"

// Keeps the visible ball upright in the game plane (a plain z rotation, even
// while its racer faces its contact point) and rolls it with the racer's speed.
class UprightSpin : public kiln::Component {
public:
    kiln::Body* body = nullptr;
    float radius = 0.5f;
    float angle = 0.0f;  // degrees

    void OnFirstFrame() override {
        if (world().unseen()) LeaveFrameLoop();  // only ever seen
    }
    void OnAfterFrame() override {
        if (body && radius > 0.0f) angle -= body->velocity().x * world().time().deltaTime / radius * glm::degrees(1.0f);
        transform().SetRotation(glm::angleAxis(glm::radians(angle), glm::vec3(0, 0, 1)));
    }
};
