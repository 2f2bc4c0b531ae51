/*
 * Copies the texture worn by the player's ball into the standings' texture table, under the
 * player's racer name. Enabling the component sets pending_, and the next OnFrame clears it and
 * does the copy once.
 */
#include "game/standings_look.h"

#include "core/entity.h"
#include "core/world.h"
#include "game/race_scene.h"
#include "race/players_manager.h"
#include "race/world_graphics_manager.h"
#include "render/sprite.h"

namespace {

// The uppermost drawn sprite of the ball and of the looks riding on it.
const kiln::Sprite* WornLook(const kiln::Entity& ball) {
    const kiln::Sprite* top = ball.activeInHierarchy() ? ball.Get<kiln::Sprite>() : nullptr;
    for (const kiln::Transform* child : ball.transform().children()) {
        const kiln::Entity& look = child->entity();
        const kiln::Sprite* s = look.activeSelf() ? look.Get<kiln::Sprite>() : nullptr;
        // The comparison is strict, so on equal sorting orders the ball or the earlier child wins.
        if (s && s->enabled() && !s->texture.empty() && (!top || s->sortingOrder > top->sortingOrder)) top = s;
    }
    return top;
}

}  // namespace

void PlayerStandingsLook::OnFrame() {
    if (!pending_) return;
    // Cleared before the lookups: if the manager, ball or sprite is absent, the table stays as it
    // is and nothing is tried again until the next enable.
    pending_ = false;
    PlayersManager* players = PlayersManager::Instance;
    const WorldGraphicsManager* graphics = world().Find<WorldGraphicsManager>(true);
    const kiln::Entity* ball = graphics ? graphics->scene_ball.get() : nullptr;
    const kiln::Sprite* look = ball ? WornLook(*ball) : nullptr;
    if (players && look) players->BallTextures[kPlayerRacerName] = look->texture;
}
