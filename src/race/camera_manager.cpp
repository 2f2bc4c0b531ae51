#include "race/camera_manager.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "core/world.h"
#include "race/world_graphics_manager.h"

void CameraManager::OnFirstFrame() {
    cam = entity().Get<kiln::Camera>();
    world().time().targetFrameRate = 60;
}

void CameraManager::OnDestroyed() {
    if (instance == this) instance = nullptr;
}

void CameraManager::OnFrame() {
    if (isDead || isOnSelectMenu) return;
    kiln::Entity* player = Player.get();
    if (!player) return;
    // The view height follows the ball shown in the scene; the player racer
    // stands in until the scenery has placed one.
    kiln::Entity* ball = WorldGraphicsManager::instance ? WorldGraphicsManager::instance->scene_ball.get() : nullptr;
    if (!ball) ball = player;
    // Heights count from the camera's parent (a rig at the foot of the
    // dunes), so a track lying below y = 0 stays in view.
    const kiln::Transform* rig = transform().parent();
    const auto local = [rig](const glm::vec3& p) { return rig ? rig->InverseTransformPoint(p) : p; };
    const float h = local(ball->transform().position()).y;
    const float c = std::clamp(h, minBallY, maxBallY);
    const float t = (c - minBallY) / maxBallY;
    const float targetY = minCamY + (maxCamY - minCamY) * t;
    const float targetSize = minCamOrtographic + (maxCamOrtographic - minCamOrtographic) * t;
    const float k = std::clamp(world().time().deltaTime * 10.0f, 0.0f, 1.0f);
    const glm::vec3 p = transform().localPosition();
    transform().SetLocalPosition({local(player->transform().position()).x + xOffset, p.y + (targetY - p.y) * k, p.z});
    if (cam) cam->orthographicSize += (targetSize - cam->orthographicSize) * k;
}

kiln::Routine CameraManager::CameraShake() {
    const glm::vec3 p = transform().localPosition();
    for (int i = 0; static_cast<float>(i) < hitShakes; ++i) {
        // A random point on the unit sphere.
        kiln::Random& r = world().random();
        const float z = r.Range(-1.0f, 1.0f);
        const float a = r.Range(0.0f, 6.2831853f);
        const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
        const glm::vec3 jolt = glm::vec3(s * std::cos(a), s * std::sin(a), z) * 0.1f;
        co_await kiln::WaitSeconds(hitShakeTime);
        transform().SetLocalPosition(p + jolt);
    }
}

void CameraManager::Die() {
    isDead = true;
    StartRoutine(CameraShake());
}
