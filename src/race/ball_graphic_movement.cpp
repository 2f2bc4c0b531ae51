#include "race/ball_graphic_movement.h"

#include <algorithm>

#include "core/world.h"
#include "race/ball_manager.h"
#include "race/players_manager.h"

void BallGraphicMovement::OnFirstFrame() {
    if (BM) body_ = BM->weak<BallManager>();
    self = rigid ? &rigid->transform() : nullptr;
    if (doLean) doRotation = false;
    if (PlayersManager::Instance) PlayersManager::Instance->AddToList(entity());
}

float BallGraphicMovement::LeanAngle(glm::vec2 velocity, float maxYvel) {
    const float rise = maxYvel != 0.0f ? velocity.y / maxYvel : 0.0f;
    const float t = std::clamp(((velocity.x > 0.0f ? rise : -rise) * 1.5f + 1.0f) * 0.5f, 0.0f, 1.0f);
    return -30.0f + 70.0f * t;
}

void BallGraphicMovement::OnFrame() {
    // A graphic lives as long as its body: the parts that show it keep
    // plain pointers to the body.
    if (!body_) {
        world().Destroy(entity());
        return;
    }
    if (!rigid || !self) return;
    // The lean and the spin are for the eye; where the graphic stands
    // counts (the camera and the standings follow it).
    if (!world().unseen()) {
        const glm::vec2 v = rigid->velocity();
        if (doLean) transform().SetAngleZ(LeanAngle(v, BM->maxYvel));
        if (doRotation) transform().SetAngleZ(transform().angleZ() + world().time().deltaTime * -100.0f * v.x);
    }
    transform().SetPosition(self->position() + Offset);
}

void SceneBallFollow::OnFirstFrame() {
    sprite_ = entity().Get<kiln::Sprite>();
    kiln::Entity* player = world().FindWithTag("Player");
    BallManager* bm = player ? player->Get<BallManager>() : nullptr;
    if (!bm) return;
    player_ = bm->weak<BallManager>();
    if (bm->BallObject) graphic_ = bm->BallObject->weak();
}

void SceneBallFollow::OnAfterFrame() {
    BallManager* bm = player_.get();
    if (!bm) return;
    const kiln::Entity* graphic = graphic_.get();
    const bool shown = graphic ? graphic->activeInHierarchy() : true;
    if (sprite_) sprite_->SetEnabled(shown);
    // The character's look rides on the ball as a child: a crashed racer's
    // ball goes with all of it.
    if (shown != looksShown_) {
        looksShown_ = shown;
        for (kiln::Transform* child : transform().children()) {
            if (auto* look = child->entity().Get<kiln::Sprite>()) look->SetEnabled(shown);
        }
    }
    transform().SetPosition(graphic ? graphic->transform().position() : bm->transform().position());
    if (world().unseen()) return;  // the roll is only ever seen
    if (bm->rigid && radius > 0.0f) angle_ -= bm->rigid->velocity().x * world().time().deltaTime / radius * 57.29578f;
    transform().SetAngleZ(angle_);
}
