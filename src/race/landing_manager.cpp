/*
 * Grades a landing by the speed lost and reports it to the racer through Land, with exactly one of
 * its four flags set for each grade.
 */
#include "race/landing_manager.h"

#include "race/ball_manager.h"

void LandingManager::Landing(float landingValue, BallManager& bm) {
    // With the default limits 1.0 is perfect, 3.0 smooth and 5.0 bad. A value of 0 or less is not
    // perfect and falls through to smooth.
    if (landingValue > 0.0f && landingValue <= perfect_landing_val) {
        PerfectLanding(bm);
        bm.IncreaseCombo();
    } else if (landingValue <= smooth_landing_val) {
        SmoothLanding(bm);
        bm.IncreaseCombo();
    } else {
        BadLanding(bm);
        bm.ResetCombo();
    }
}

void LandingManager::PerfectLanding(BallManager& bm) { bm.Land(false, true, false, false); }
void LandingManager::SmoothLanding(BallManager& bm) { bm.Land(true, false, false, false); }
void LandingManager::BadLanding(BallManager& bm) { bm.Land(false, false, false, true); }
void LandingManager::CrashLanding(BallManager& bm) { bm.Land(false, false, true, false); }
