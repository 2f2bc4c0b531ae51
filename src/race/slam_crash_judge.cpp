#include "race/slam_crash_judge.h"

#include <algorithm>

#include "physics/body.h"
#include "race/ball_manager.h"
#include "race/landing_manager.h"

float SlamCrashJudge::Hit(glm::vec2 before, glm::vec2 after) {
    const float speed = glm::length(before);
    if (!(speed > 0.0f)) return 0.0f;
    return speed - glm::dot(after, before / speed);
}

void SlamCrashJudge::OnFirstFrame() { StartRoutine(Watch()); }

kiln::Routine SlamCrashJudge::Watch() {
    for (;;) {
        // After the step: its contacts are in the velocity, a landing-zone
        // contact has set Landed.
        co_await kiln::WaitPhysicsStep();
        BallManager* bm = player.get();
        if (!bm) continue;
        if (bm->dead) {
            // Revived later, the racer can crash again.
            crashing_ = false;
            continue;
        }
        if (crashing_ || bm->Landed || !bm->rigid || !bm->rigid->simulated()) continue;
        const float hit = Hit(bm->savedVelocity, bm->rigid->velocity());
        hardestHit = std::max(hardestHit, hit);
        if (hit < crashSpeedLoss) continue;
        if (LandingManager* judge = LandingManager::instance) {
            crashing_ = true;
            judge->CrashLanding(*bm);
        }
    }
}
