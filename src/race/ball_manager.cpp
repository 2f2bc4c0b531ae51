/*
 * Moves one racer by turning input and ground contact into forces, gravity scales and velocity
 * limits at every physics step. Contact handlers set the ground state and start the landing
 * judgement, which compares the speed saved by the last step with the speed after the contact. The
 * frame hook refreshes the Player's input, clamps the landing bonus and then checks height for a
 * boost. That bonus links the two sides: landings earn it, boosts scale by it, and physics steps
 * raise the forward speed limit while it lasts.
 */
#include "race/ball_manager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/world.h"
#include "physics/physics_world.h"
#include "race/ai_controller.h"
#include "race/current_ball_graphic.h"
#include "race/race_tally.h"
#include "race/touch_source.h"

void BallManager::OnFirstFrame() {
    if (kiln::PhysicsWorld* physics = kiln::PhysicsWorld::Of(world())) physics->SetGravity(kRaceGravity);
    // The frame and step hooks use Self directly, so it has to be set before either runs.
    Self = &transform();
    GravityModifier = 0.5f;
    ballGraphic = charAnim ? charAnim->entity().GetInParent<CurrentBallGraphic>() : nullptr;
    if (!dead) StartStallCheck();
}

// The starting speed is taken afresh because an old one would look like a sudden stop: 20 left
// from before and a revival at rest would count as a stall at the first check.
void BallManager::StartStallCheck() {
    if (stallChecking()) return;
    // A check rather than a routine: it only ever waits for physics steps.
    stoppingCheckSpeed_ = rigid ? glm::length(rigid->velocity()) : 0.0f;
    stallCheck_ = StartStepCheck<&BallManager::CheckStoppingCrash>(2);
}

// The id remains after the check has ended, so a nonzero value alone does not prove that it runs.
bool BallManager::stallChecking() const { return stallCheck_ != 0 && world().routines().IsRunning(stallCheck_); }

void BallManager::OnFrame() {
    // Only the Player's input follows touch; an AI racer keeps the value set elsewhere, as
    // EnableMovement does.
    if (CharType == BallType::Player) InputEnabled = touchSource && touchSource->touching();
    if (kiln::Text* t = landingBonusDebugText.get()) t->SetText(std::to_string(landingBonus));
    // Clamped before CheckLandingStatus, so BoostRoutine starts from a bonus within 0 and the
    // maximum and its factor stays between 0.5 and 1.5.
    landingBonus = std::clamp(landingBonus, 0, maxLandingBonus);
    const glm::vec2 v = rigid ? rigid->velocity() : glm::vec2(0.0f);
    CurrentSpeed = v.x * v.x + v.y * v.y;
    CheckSpeedLines();
    UpdateAnimator();
    CheckLandingStatus();
}

void BallManager::CheckSpeedLines() {
    if (HighSpeed) HighSpeed->SetActive(Self->position().y > 8.0f);
}

glm::vec2 BallManager::DriveDirection() const {
    if (!ballTip) return {1.0f, 0.0f};
    // The tip's turn is the racer's turn and its own, when it hangs straight
    // from a racer at the top of its tree: unchanged turns give the last answer.
    const kiln::Transform* racer = ballTip->parent();
    const bool direct = racer && !racer->parent();
    // The turns are compared bit for bit. The stored ones start as all zeros, which no rotation
    // has, so the first call computes the direction.
    if (direct && std::memcmp(&racer->localRotation(), &driveFromRacer_, sizeof(glm::quat)) == 0 &&
        std::memcmp(&ballTip->localRotation(), &driveFromTip_, sizeof(glm::quat)) == 0) {
        return drive_;
    }
    const glm::vec3 r = ballTip->right();
    // Mirroring x keeps the drive pointing forward: a right axis of (-0.6, 0.8) gives (0.6, 0.8).
    const glm::vec2 d{std::abs(r.x), r.y};
    // With a deeper tree, a turn further up would go unnoticed by the two comparisons, so that
    // result is not stored.
    if (direct) {
        driveFromRacer_ = racer->localRotation();
        driveFromTip_ = ballTip->localRotation();
        drive_ = d;
    }
    return d;
}

void BallManager::OnPhysicsStep() {
    if (dead || !rigid || !rigid->simulated()) return;
    const float dt = world().time().deltaTime;

    // The limit grows at every step while a bonus lasts: a bonus of 3 adds about 1.71 each time.
    // Losing the bonus stops the growth but does not lower the limit.
    if (landingBonus > 0) maxXVelocity += static_cast<float>(landingBonus) / 1.75f;

    glm::vec2 v = rigid->velocity();
    if (landingBonus != 0 && glm::length(v) < minMagnitudeForLandingBonus) {
        landingBonus = 0;
        if (ballGraphic) ballGraphic->Reset();
    }

    const glm::vec2 D = DriveDirection();
    const float y = Self->position().y;
    const float vy = v.y;
    if (InputEnabled) {
        CurrentGravityScale += (TappedGravityScale - CurrentGravityScale) * std::clamp(3.0f * dt, 0.0f, 1.0f);
        if (isGround) {
            rigid->AddForce(acceleration * D);
            rigid->SetGravityScale(5.0f);
        } else if (y >= upperPoint) {
            rigid->SetGravityScale(CurrentGravityScale);
            rigid->AddForce(WindResistance * D);
        } else {
            rigid->SetGravityScale(5.0f);
        }
    } else {
        CurrentGravityScale = 4.0f;
        if (isGround) {
            // Its gravity scale is set once the velocity is limited, below.
            rigid->AddForce(8.5f * D);
        } else {
            // Falling faster makes gravity stronger: at a vertical speed of -15, k is -1 and the
            // scale becomes 1.5 with the default modifier. While rising, k is 0 and the scale
            // stays 0.5.
            const float k = vy <= 0.0f ? vy / 10.0f / 1.5f : 0.0f;
            rigid->SetGravityScale(GravityModifier - k);
            rigid->AddForce(-0.4f * D);
        }
    }

    // Touching in the air allows a steeper dive: with the defaults a vertical speed of -25 is
    // kept, but it is cut to -13 on the ground or after release.
    if (InputEnabled && !isGround) {
        v.x = std::clamp(v.x, -20.0f, maxXVelocity);
        v.y = std::clamp(v.y, minYValue, maxYvel);
    } else {
        v.x = std::clamp(v.x, -1.0f, maxXVelocity);
        v.y = std::clamp(v.y, -maxYvel, maxYvel);
    }
    rigid->SetVelocity(v);
    // CheckContactOnlanding uses this as the speed before the contact.
    savedMagnitude = glm::length(v);
    savedVelocity = v;

    // This push adds to the 8.5 applied above, so an untouched racer on the ground gets 38.5 along
    // D.
    if (isGround && !InputEnabled) {
        rigid->SetGravityScale(1.5f);
        rigid->AddForce(30.0f * D);
    }
}

void BallManager::OnContactBegin(const kiln::Contact& contact) {
    OnGroundContact(contact);
    // Landed guards against a second LandedRoutine when the racer touches the landing area again.
    if (contact.other && contact.other->HasTag("Landing") && !Landed) {
        Landed = true;
        StartRoutine(LandedRoutine());
    }
}

void BallManager::OnContactStay(const kiln::Contact& contact) { OnGroundContact(contact); }

// If another contact still lasts, its OnContactStay sets the flag again.
void BallManager::OnContactEnd(const kiln::Contact&) { isGround = false; }

void BallManager::OnGroundContact(const kiln::Contact& contact) {
    if (prepareForLanding) LandingCheck();
    if (contact.pointCount > 0) {
        const glm::vec3 p = transform().position();
        // Using the racer's own z keeps the point in its plane, so depth does not tilt the turn.
        transform().LookAt(glm::vec3(contact.points[0], p.z), glm::vec3(0, 1, 0));
    }
    Boosted = false;
    isGround = true;
}

void BallManager::EnableMovement() {
    if (rigid) rigid->SetSimulated(true);
    if (entity().Get<AIController>()) InputEnabled = true;
    // Releases the increased flag, which starts out true, and so allows the first combo step.
    CallLater(&BallManager::ResetBool, 2.0f);
}

void BallManager::ResetBool() { increased = false; }

// Sets the vertical limit and the ground acceleration, not maxXVelocity: a speed of 20 gives 20
// and 50, where SetBaseSpeeds gives 20 and 75.
void BallManager::IncreaseXSpeed(int speed) {
    maxYvel = static_cast<float>(speed);
    acceleration = static_cast<float>(speed) * 1.5f + 20.0f;
}

void BallManager::SetBaseSpeeds(int speed) {
    maxYvel = static_cast<float>(speed);
    acceleration = static_cast<float>(speed) * 2.5f + 25.0f;
}

void BallManager::SetName(const std::string& name) {
    if (CharType == BallType::AI) entity().SetName(name);
}
