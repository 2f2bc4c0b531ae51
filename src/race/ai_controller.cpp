/*
 * Decides each frame whether a rival presses or releases, writing the result to its BallManager's
 * InputEnabled, while a repeating call lifts its Combo to the player's.
 */
#include "race/ai_controller.h"

#include "core/entity.h"
#include "core/world.h"
#include "race/ball_manager.h"

namespace {
// Squared speed (m²/s²) below which a grounded rival presses: about 8.94 m/s.
constexpr float kSlowOnGround = 80.0f;
constexpr float kComboCatchUpSeconds = 5.0f;
constexpr float kStartPressSeconds = 2.0f;
}  // namespace

void AIController::OnFirstFrame() {
    BM = entity().Get<BallManager>();
    if (kiln::Entity* player = world().FindWithTag("Player")) {
        BM_Player = player->Get<BallManager>();
        if (BM_Player) player_ = BM_Player->weak<BallManager>();
    }
    Self = &transform();
    InputActive = true;
    CallRepeating(&AIController::SetCombo, kComboCatchUpSeconds, kComboCatchUpSeconds);
}

void AIController::SetCombo() {
    // player_ empties once the player's racer is gone; the raw pointer must be dropped before it
    // is read.
    if (!player_) BM_Player = nullptr;
    if (BM && BM_Player && BM->Combo < BM_Player->Combo) BM->Combo = BM_Player->Combo;
}

void AIController::InvokeInput() {
    CallLater(&AIController::DisableInput, kStartPressSeconds);
}

void AIController::DisableInput() {
    InputActive = false;
    // Cleared so that the next press gets the full MaxHoldTime.
    CurrentHoldTime = 0.0f;
    if (BM) BM->InputEnabled = false;
}

void AIController::OnFrame() {
    if (!BM) return;
    if (!player_) BM_Player = nullptr;
    // The press comes before the release tests, so a boost or an expired hold wins within the same
    // frame.
    if (BM->isGround && BM->CurrentSpeed < kSlowOnGround) {
        InputActive = true;
        BM->InputEnabled = true;
    }
    if (!BM->isGround && BM_Player && BM->CurrentSpeed > BM_Player->CurrentSpeed) DisableInput();
    if (BM->Boosted) DisableInput();
    if (InputActive) {
        CurrentHoldTime += world().time().deltaTime;
        if (CurrentHoldTime >= MaxHoldTime) DisableInput();
    }
}
