#include "game/developer_crash_key.h"

#include "core/entity.h"
#include "core/world.h"
#include "input/input.h"
#include "race/ball_manager.h"
#include "race/landing_manager.h"

void DeveloperCrashKey::OnFrame() {
    if (!developerBuild || !kiln::Input::keyDown(kiln::Key::F4)) return;
    kiln::Entity* e = world().FindWithTag("Player");
    BallManager* bm = e ? e->Get<BallManager>() : nullptr;
    // Only a racer under way: one that has landed or crashed stays as it is.
    if (!bm || bm->dead || bm->Landed || !bm->rigid || !bm->rigid->simulated()) return;
    if (LandingManager* judge = LandingManager::instance) judge->CrashLanding(*bm);
}
