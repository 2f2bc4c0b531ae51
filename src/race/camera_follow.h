#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/component.h"
#include "core/entity.h"

class CameraDebug;

// A camera rig (its first child is the camera) that eases towards a target,
// staying targetOffset behind it, and holds the camera at targetRotation.
class CameraFollow : public kiln::Component {
public:
    kiln::Weak<kiln::Entity> PlayerTarget;
    // Easing rate per second.
    float SmoothDamp = 10.0f;
    glm::vec3 targetOffset{0.0f};
    glm::quat targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 BasePosition{0.0f};
    kiln::Transform* Self = nullptr;
    kiln::Weak<kiln::Entity> Target;
    kiln::Weak<kiln::Entity> Camera;
    kiln::Weak<CameraDebug> CD;

    void OnCreate() override;
    void OnAfterFrame() override;

    void SetTarget(kiln::Entity& target);
    // Stops following and puts the rig back at its rest position.
    void SetBasePosition();
};
