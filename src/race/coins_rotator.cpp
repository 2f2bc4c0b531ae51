#include "race/coins_rotator.h"

#include "core/entity.h"
#include "core/world.h"
#include "framework/game_manager.h"
#include "framework/lumo_sfx_controller.h"
#include "physics/physics_world.h"

namespace {
constexpr float kSpinSpeed = 120.0f;
constexpr float kSettleRayLength = 1000.0f;
// Height of a settled coin above the ground it found, metres.
constexpr float kHoverAboveGround = 0.2f;
}  // namespace

void CoinsRotator::OnFirstFrame() {
    Self = &transform();
    RotateSpeed = kSpinSpeed;
}

void CoinsRotator::OnFrame() {
    transform().Rotate(glm::vec3(0, 1, 0), RotateSpeed * world().time().deltaTime);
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
