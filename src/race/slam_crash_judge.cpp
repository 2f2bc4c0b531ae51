/*
 * Compares the racer's velocity before and after a physics step and asks the landing judge for a
 * crash when the speed lost along the approach reaches crashSpeedLoss.
 */
#include "race/slam_crash_judge.h"

#include <algorithm>

#include "physics/body.h"
#include "race/ball_manager.h"
#include "race/landing_manager.h"

float SlamCrashJudge::Hit(glm::vec2 before, glm::vec2 after) {
    const float speed = glm::length(before);
    if (!(speed > 0.0f)) return 0.0f;
    // From (20, 0) to (5, 8) the hit is 20 - 5 = 15, just under the default limit of 16; the
    // sideways 8 does not count.
    return speed - glm::dot(after, before / speed);
}

void SlamCrashJudge::OnFirstFrame() { StartStepCheck<&SlamCrashJudge::Watch>(); }

bool SlamCrashJudge::Watch() {
    BallManager* bm = player.get();
    if (!bm) return true;
    if (bm->dead) {
        // Revived later, the racer can crash again.
        crashing_ = false;
        return true;
    }
    if (crashing_ || bm->Landed || !bm->rigid || !bm->rigid->simulated()) return true;
    const float hit = Hit(bm->savedVelocity, bm->rigid->velocity());
    hardestHit = std::max(hardestHit, hit);
    if (hit < crashSpeedLoss) return true;
    if (LandingManager* judge = LandingManager::instance) {
        // Set before the call, so the steps until the racer is seen dead do not grade the same
        // crash again.
        crashing_ = true;
        judge->CrashLanding(*bm);
    }
    return true;
}
