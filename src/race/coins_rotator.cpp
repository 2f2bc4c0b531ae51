#include "race/coins_rotator.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "core/entity.h"
#include "core/world.h"
#include "framework/game_manager.h"
#include "framework/lumo_sfx_controller.h"
#include "physics/physics_world.h"
#include "render/camera.h"

namespace {
constexpr float kSpinSpeed = 120.0f;
constexpr float kSettleRayLength = 1000.0f;
// Height of a settled coin above the ground it found, metres.
constexpr float kHoverAboveGround = 0.2f;
// Half the view's width over half its height on the widest screen (21:9),
// and metres beyond it where a coin still spins.
constexpr float kWidestAspect = 21.0f / 9.0f;
constexpr float kOffScreenMargin = 4.0f;
}  // namespace

void CoinsRotator::OnFirstFrame() {
    Self = &transform();
    RotateSpeed = kSpinSpeed;
    // The spin is all its frames do.
    if (world().unseen()) LeaveFrameLoop();
}

void CoinsRotator::OnFrame() {
    if (world().unseen()) return;
    // The spin is for the eye alone: a coin out of reach of any screen the
    // camera may fill holds still, and every coin's angle follows the clock,
    // so one that comes into view turns in step with the rest.
    kiln::Transform& t = transform();
    if (const kiln::Camera* cam = kiln::Camera::Main(world())) {
        if (t.placementVersion() != xVersion_) {
            x_ = t.position().x;
            xVersion_ = t.placementVersion();
        }
        const float reach = cam->orthographicSize * kWidestAspect + kOffScreenMargin;
        if (std::abs(x_ - cam->transform().position().x) > reach) return;
    }
    const float degrees = std::fmod(static_cast<float>(world().time().time) * RotateSpeed, 360.0f);
    t.SetLocalRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)));
}

void CoinsRotator::AdjustPosition() {
    const kiln::PhysicsWorld* physics = kiln::PhysicsWorld::Of(world());
    if (!physics) return;
    const glm::vec3 p = transform().position();
    const kiln::RaycastHit hit =
        physics->Raycast(glm::vec2(p.x, p.y), glm::vec2(0.0f, -1.0f), kSettleRayLength, DetectLayer);
    if (hit) transform().SetPosition(glm::vec3(p.x, hit.point.y + kHoverAboveGround, p.z));
}

void CoinsRotator::OnTriggerEnter(const kiln::TriggerContact& contact) {
    // A second overlap in the same step must not pay the coin twice.
    if (destroyed() || !contact.other || !contact.other->HasTag("Player")) return;
    GameManager& game = GameManager::Instance();
    game.UpdateScore(1);
    if (game.IsSFXControllerAvailable() && Lumo_SFXController::Instance) {
        Lumo_SFXController::Instance->PlaySingleSFX(Ostrel::Lumo::SoundType::CoinPick);
    }
    world().Destroy(entity());
}
