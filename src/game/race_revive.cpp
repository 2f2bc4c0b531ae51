/*
 * Brings the crashed player back into the race by clearing the death and landing state, lifting
 * the racer and switching its ball and body on again.
 */
#include "game/race_revive.h"

#include "core/entity.h"
#include "core/world.h"
#include "race/ball_manager.h"
#include "race/players_manager.h"

void ReviveRacer(kiln::World& world) {
    kiln::Entity* e = world.FindWithTag("Player");
    BallManager* bm = e ? e->Get<BallManager>() : nullptr;
    // A second call finds dead already false and changes nothing.
    if (!bm || !bm->dead) return;
    bm->dead = false;
    bm->isGround = false;
    bm->prepareForLanding = false;
    bm->Combo = 1;
    bm->landingBonus = 0;
    glm::vec3 p = e->transform().position();
    p.y += 3.0f;
    e->transform().SetPosition(p);
    if (bm->BallObject) bm->BallObject->SetActive(true);
    if (bm->rigid) {
        bm->rigid->SetGravityScale(bm->CurrentGravityScale);
        bm->rigid->SetSimulated(true);
        // maxYvel goes into x, the forward direction; with y at zero the racer drops from its 3 m
        // lift.
        bm->rigid->SetVelocity({bm->maxYvel, 0.0f});
    }
    // The check ended with the death; the new life is checked as the first was.
    bm->StartStallCheck();
    if (PlayersManager::Instance) PlayersManager::Instance->GameEnded = false;
}
