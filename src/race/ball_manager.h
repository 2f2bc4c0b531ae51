#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/component.h"
#include "core/entity.h"
#include "physics/body.h"
#include "race/ball_type.h"
#include "render/animator.h"
#include "render/particle_system.h"
#include "routine/routine.h"
#include "ui/text.h"

class CurrentBallGraphic;
class TouchSource;
struct RaceTally;

// The controller of one racer: turns touching or not into forces, gravity
// scales and velocity limits on its body, and keeps the racer's landing,
// boost and combo state. References to objects of the racer's own tree are
// plain pointers (they live and die with it); others are weak.
class BallManager : public kiln::Component {
public:
    // What a physics step reads and writes (its hook, the contact handlers,
    // the routines waiting for it) comes first, next to the drive direction
    // cache: a step finds a racer's share in the object's first 192 bytes
    // instead of all over its 440.
    kiln::Body* rigid = nullptr;
    kiln::Transform* Self = nullptr;
    kiln::Transform* ballTip = nullptr;
    float acceleration = 50.0f;
    float TappedGravityScale = 4.0f;
    float CurrentGravityScale = 4.0f;
    float WindResistance = -1.5f;
    float GravityModifier = 0.5f;
    float minYValue = -30.0f;
    float maxYvel = 13.0f;
    float maxXVelocity = 10.0f;
    float upperPoint = 4.0f;
    int landingBonus = 0;
    float minMagnitudeForLandingBonus = 4.5f;
    float savedMagnitude = 0.0f;
    // The velocity savedMagnitude measures: after this step's limits, before the contacts.
    glm::vec2 savedVelocity{0.0f};
    bool isGround = false;
    bool prepareForLanding = false;
    bool dead = false;
    bool Landed = false;
    bool InputEnabled = false;
    bool Boosted = false;
    CurrentBallGraphic* ballGraphic = nullptr;

private:
    // The last drive direction and the turns it came from: in the air the
    // racer does not turn, and every physics step asks again.
    mutable glm::quat driveFromRacer_{0.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::quat driveFromTip_{0.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec2 drive_{1.0f, 0.0f};

public:
    BallType CharType = BallType::Player;
    std::string Name;
    kiln::Entity* BallObject = nullptr;
    kiln::ParticleSystem* hitparticle = nullptr;
    kiln::ParticleSystem* boostparticle = nullptr;
    kiln::Entity* HighSpeed = nullptr;
    kiln::ParticleSystem* deathparticle = nullptr;
    int maxLandingBonus = 6;
    float minYVelocityForLandingBonus = -2.0f;
    bool jumped = false;
    kiln::Weak<kiln::Text> landingBonusDebugText;
    int lastLandingBonus = 0;
    kiln::Animator* charAnim = nullptr;
    float CurrentSpeed = 0.0f;
    int Combo = 1;
    std::vector<std::string> BoostStates;
    kiln::Weak<kiln::Text> BoostText;
    kiln::Weak<kiln::Animator> BoostAnim;
    bool increased = true;

    // The player's touch; none reads as never touching. Not owned.
    TouchSource* touchSource = nullptr;
    // Counts landings, boosts and combos when set. Not owned.
    RaceTally* tally = nullptr;
    // Landings graded so far; lets the race screen react to each.
    int gradedLandings = 0;

    // Longest combo caption shown (the caption text reserves this much).
    static constexpr size_t kMaxCaption = 96;

    // World gravity every racer sets on its first frame, m/s².
    static constexpr glm::vec2 kRaceGravity{0.0f, -7.5f};

    void OnFirstFrame() override;
    void OnFrame() override;
    void OnPhysicsStep() override;
    void OnContactBegin(const kiln::Contact& contact) override;
    void OnContactStay(const kiln::Contact& contact) override;
    void OnContactEnd(const kiln::Contact& contact) override;

    void EnableMovement();
    void ResetBool();
    void IncreaseXSpeed(int speed);
    void SetBaseSpeeds(int speed);
    void SetName(const std::string& name);

    // Landings, boost and combo.
    void UpdateAnimator();
    void CheckLandingStatus();
    void CheckSpeedLines();
    void BoostPlayer();
    kiln::Routine BoostRoutine();
    kiln::Routine CheckContactOnlanding();
    void LandingCheck();
    void Land(bool smooth, bool perfect, bool crash, bool bad);
    void IncreaseCombo();
    void ResetCombo();
    void SetBoostAnim(int index);
    void RoughHit();
    void DeathPlayer();
    // After every second physics step while the racer lives.
    bool CheckStoppingCrash();
    // Starts the stall check unless it runs: on the first frame, and again
    // when a dead racer is revived, from its speed then.
    void StartStallCheck();
    bool stallChecking() const;
    kiln::Routine LandedRoutine();
    kiln::Routine DeathRoutine();

    // The drive direction D from the ball tip's right axis (never backwards).
    glm::vec2 DriveDirection() const;

private:
    void OnGroundContact(const kiln::Contact& contact);
    // The speed at the last stopping-crash check, metres per second.
    float stoppingCheckSpeed_ = 0.0f;
    kiln::RoutineId stallCheck_ = 0;
};
