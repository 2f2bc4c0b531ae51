/*
 * Switches two effect objects through weak references, so one that is unset or gone is skipped.
 */
#include "race/current_ball_graphic.h"

void CurrentBallGraphic::ActivateSpecial() {
    if (kiln::Entity* fire = specialFireParticle.get()) fire->SetActive(true);
}

void CurrentBallGraphic::Reset() {
    if (kiln::Entity* fire = specialFireParticle.get()) fire->SetActive(false);
    if (kiln::Entity* t = trail.get()) t->SetActive(false);
}
