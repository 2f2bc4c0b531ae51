/*
 * Eases the rig towards its target after each frame and sets the camera's rotation directly.
 * OnCreate lets the debug panel supply the offset, then takes the starting rotation from the
 * camera itself.
 */
#include "race/camera_follow.h"

#include <algorithm>

#include "core/world.h"
#include "race/camera_debug.h"

void CameraFollow::OnCreate() {
    Self = &transform();
    Target = PlayerTarget;
    if (kiln::Transform* first = transform().child(0)) Camera = first->entity().weak();
    if (CameraDebug* debug = CD.get()) debug->InitRotations();
    if (kiln::Entity* cam = Camera.get()) targetRotation = cam->transform().rotation();
}

void CameraFollow::OnAfterFrame() {
    kiln::Entity* target = Target.get();
    if (!target || target->destroyed()) return;
    // A 0.016 s frame at rate 10 covers 16% of the gap; the clamp stops long frames from
    // overshooting.
    const float k = std::clamp(world().time().deltaTime * SmoothDamp, 0.0f, 1.0f);
    const glm::vec3 goal = target->transform().position() - targetOffset;
    transform().SetPosition(glm::mix(transform().position(), goal, k));
    if (kiln::Entity* cam = Camera.get()) cam->transform().SetRotation(targetRotation);
}

void CameraFollow::SetTarget(kiln::Entity& target) {
    Target = target.weak();
    PlayerTarget = Target;
}

void CameraFollow::SetBasePosition() {
    // Without clearing Target, the next OnAfterFrame would pull the rig away again.
    Target.reset();
    transform().SetPosition(BasePosition);
}
