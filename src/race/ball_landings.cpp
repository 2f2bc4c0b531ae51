// The racer's landings, boost, combo, stall check and end sequences.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>

#include "core/world.h"
#include "device/log.h"
#include "framework/game_manager.h"
#include "framework/save_data.h"
#include "menus/vibration_button.h"
#include "race/ball_manager.h"
#include "race/camera_manager.h"
#include "race/current_ball_graphic.h"
#include "race/landing_manager.h"
#include "race/players_manager.h"
#include "race/game_events_collection.h"
#include "race/race_tally.h"
#include "services/haptics.h"

// CurrentSpeed holds the squared speed that OnFrame computes just before this call, so the Speed
// parameter reaches its cap of 2 at about 1.41 m/s.
void BallManager::UpdateAnimator() {
    // The parameters only pose the look.
    if (Landed || !charAnim || world().unseen()) return;
    charAnim->SetBool("isGrounded", isGround);
    charAnim->SetFloat("Speed", std::clamp(CurrentSpeed, 0.0f, 2.0f));
}

void BallManager::CheckLandingStatus() {
    const float y = Self->position().y;
    if (!prepareForLanding && y >= upperPoint) prepareForLanding = true;
    if (y >= upperPoint && !jumped) {
        jumped = true;
        StartRoutine(BoostRoutine());
        BoostPlayer();
    }
    if (y < upperPoint && jumped) jumped = false;
}

void BallManager::BoostPlayer() {
    if (boostparticle) boostparticle->Play();
    Boosted = true;
    if (tally) ++tally->boosts;
}

// Scales the vertical speed captured at the start and keeps the captured x. With a maximum of 6, a
// bonus of 0 gives a factor of 0.5, 3 gives 1.0 and 6 gives 1.5, so a racer without a bonus loses
// half its climb.
kiln::Routine BallManager::BoostRoutine() {
    if (!rigid) co_return;
    const glm::vec2 u = rigid->velocity();
    const float factor = static_cast<float>(landingBonus) / static_cast<float>(maxLandingBonus) + 0.5f;
    const glm::vec2 target(u.x, u.y * factor);
    float t = 0.0f;
    // The ease takes about a quarter of a second. Each pass writes the whole velocity from u and
    // target, replacing whatever the physics steps did to it in between.
    while (t <= 1.0f) {
        rigid->SetVelocity(u + (target - u) * std::clamp(t, 0.0f, 1.0f));
        t += world().time().deltaTime / 0.25f;
        co_await kiln::WaitEndOfFrame();
    }
}

void BallManager::LandingCheck() {
    // Clearing the flag first keeps a flight to one judgement, since OnGroundContact also runs for
    // contacts that last.
    prepareForLanding = false;
    StartRoutine(CheckContactOnlanding());
}

kiln::Routine BallManager::CheckContactOnlanding() {
    // Read before the wait, because the next physics step overwrites savedMagnitude. A speed of 12
    // here and 9 after the step passes a loss of 3 to Landing.
    const float s0 = savedMagnitude;
    co_await kiln::WaitPhysicsStep();
    if (!rigid) co_return;
    const glm::vec2 v = rigid->velocity();
    const float s1 = glm::length(v);
    // Only forward speed counts here, so a fast but nearly vertical landing goes unjudged and ends
    // the combo.
    if (v.x > minMagnitudeForLandingBonus) {
        if (LandingManager::instance) LandingManager::instance->Landing(s0 - s1, *this);
    } else {
        if (tally) ++tally->unjudged;
        ResetCombo();
    }
}

void BallManager::Land(bool smooth, bool perfect, bool crash, bool bad) {
    ++gradedLandings;
    if (tally) {
        tally->smooth += smooth;
        tally->perfect += perfect;
        tally->bad += bad;
    }
    // A good landing of the player earns one special point.
    if ((smooth || perfect) && CharType == BallType::Player && GameEventsCollection::instance)
        GameEventsCollection::instance->GetSpecialPoints(1);
    if (smooth) {
        lastLandingBonus = 2;
        landingBonus += 1;
    }
    // Tested separately from smooth: with both flags set, lastLandingBonus ends at 4 and
    // landingBonus grows by 4. The sum may pass maxLandingBonus until the next OnFrame clamps it.
    if (perfect) {
        lastLandingBonus = 4;
        landingBonus += 3;
    }
    // A landing keeps its bonus only while the racer still goes down steeply.
    if (rigid && rigid->velocity().y >= minYVelocityForLandingBonus) {
        // This also wipes the bonus of earlier landings: from 2, a perfect landing makes 5, and a
        // vertical speed of -1 against the limit of -2 then brings it to 0.
        lastLandingBonus = 0;
        landingBonus = 0;
    }
    // A crash ends only the Player's race; for an AI racer the flag does nothing and the bad check
    // below still runs.
    if (crash && CharType == BallType::Player) {
        DeathPlayer();
        landingBonus = 0;
        if (CameraManager* camera = CameraManager::instance) camera->Die();
        StartRoutine(DeathRoutine());
        if (VibrationButton::vibrationEnabled) kiln::Haptics::Vibrate();
        return;
    }
    if (bad) {
        RoughHit();
        lastLandingBonus = 0;
        landingBonus = 0;
    }
}

// The increased flag spaces combo steps two seconds apart. It starts out true, so no step counts
// until the ResetBool call scheduled by EnableMovement has run.
void BallManager::IncreaseCombo() {
    if (increased || !InputEnabled) return;
    increased = true;
    CallLater(&BallManager::ResetBool, 2.0f);
    Combo += 1;
    if (tally) tally->bestCombo = std::max(tally->bestCombo, Combo);
    if (Combo > 2 && ballGraphic) ballGraphic->ActivateSpecial();
    if (CharType == BallType::Player) {
        SetBoostAnim(Combo);
        if (SaveData::Instance && SaveData::Instance->Haptics) kiln::Haptics::MediumImpact();
    }
}

void BallManager::ResetCombo() {
    Combo = 1;
    if (ballGraphic) ballGraphic->Reset();
}

// An index past the last caption reuses that caption but keeps its own multiplier: with 5
// captions, a combo of 7 shows the fifth one and x7.
void BallManager::SetBoostAnim(int index) {
    // With no captions (or an index below 1) only the multiplier shows.
    const int entry = std::min(index, static_cast<int>(BoostStates.size())) - 1;
    const std::string_view name = entry >= 0 ? std::string_view(BoostStates[static_cast<size_t>(entry)]) : "";
    // Composed on the stack: a combo step must not reach the heap.
    char caption[kMaxCaption];
    // Cutting the name at 48 bytes leaves room for the markup and any int, so n stays below the
    // buffer size and can serve as the view's length.
    const int n = std::snprintf(caption, sizeof caption, "%.*s  <color=#EC7C2B>x%d</color>",
                                static_cast<int>(std::min<size_t>(name.size(), kMaxCaption / 2)), name.data(), index);
    if (kiln::Text* text = BoostText.get()) text->AssignText(std::string_view(caption, static_cast<size_t>(std::max(n, 0))));
    if (kiln::Animator* anim = BoostAnim.get()) anim->SetTrigger("Boost");
}

void BallManager::RoughHit() {
    if (hitparticle) hitparticle->Play();
}

void BallManager::DeathPlayer() {
    if (deathparticle) deathparticle->Play();
}

bool BallManager::CheckStoppingCrash() {
    const float s1 = rigid ? glm::length(rigid->velocity()) : 0.0f;
    const float s0 = stoppingCheckSpeed_;
    const float stoppingCrashMagnitude = LandingManager::instance ? LandingManager::instance->stoppingCrashMagnitude : 6.0f;
    // With the fallback magnitude of 6, speed must drop by more than 16 between two checks: 20 to
    // 3 counts as a stall, 20 to 5 does not.
    if (s1 + 10.0f < s0 - stoppingCrashMagnitude) {
        char buf[32];
        auto end = std::to_chars(buf, buf + sizeof buf, s1).ptr;
        kiln::LogInfo("DEATH" + std::string(buf, end));
        if (tally) ++tally->stalls;
        if (LandingManager::instance) LandingManager::instance->Landing(99.0f, *this);
    }
    // Stored after the comparison, so the next check measures only the drop since this one.
    stoppingCheckSpeed_ = s1;
    return !dead;
}

kiln::Routine BallManager::LandedRoutine() {
    co_await kiln::WaitEndOfFrame();
    if (rigid) {
        rigid->SetVelocity({0.0f, 0.0f});
        // OnPhysicsStep returns early for a body that is not simulated, so no force or velocity is
        // applied after this.
        rigid->SetSimulated(false);
    }
    const glm::vec3 position = transform().position();
    if (CharType == BallType::Player) {
        GameManager& session = GameManager::Instance();
        // Both distance fields are filled before GameWin is called, so it can rely on them.
        session.distanceCovered =
            PlayersManager::Instance ? static_cast<int>(PlayersManager::Instance->GetLandDistance(position, Name)) : 0;
        session.EndDistanceScore = session.distanceCovered;
        session.GameWin();
        if (PlayersManager::Instance) PlayersManager::Instance->CompileFakeResult();
    } else if (PlayersManager::Instance) {
        PlayersManager::Instance->GetLandDistance(position, Name);
    }
    if (charAnim) charAnim->SetTrigger("Win");
}

kiln::Routine BallManager::DeathRoutine() {
    co_await kiln::WaitEndOfFrame();
    if (rigid) {
        rigid->SetVelocity({0.0f, 0.0f});
        rigid->SetGravityScale(0.25f);
        rigid->SetSimulated(false);
    }
    // Setting dead stops OnPhysicsStep and makes CheckStoppingCrash return false, which ends the
    // stall check.
    dead = true;
    if (BallObject) BallObject->SetActive(false);
    GameManager::Instance().GameLoose();
    co_await kiln::NextFrame();
}
