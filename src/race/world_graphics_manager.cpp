/*
 * While the race state is the menu, compares the placed world, the ball and the hills' texture
 * with the current choice each frame and replaces what differs. A spawned object takes its
 * choice's name, and the next frame recognises it by that name; without the renaming it could be
 * spawned again every frame.
 */
#include "race/world_graphics_manager.h"

#include <vector>

#include "core/world.h"
#include "race/main_camera.h"
#include "race/dunes_manager.h"
#include "race/grounds.h"
#include "race/pemble_game_manager.h"

namespace {
// False when nothing is placed or the object is gone, which makes the callers spawn one.
bool SameName(const kiln::Weak<kiln::Entity>& placed, const SceneObjectTemplate& chosen) {
    const kiln::Entity* e = placed.get();
    return e && e->name() == chosen.name;
}
}  // namespace

void WorldGraphicsManager::OnCreate() {
    instance = this;
}

void WorldGraphicsManager::OnDestroyed() {
    if (instance == this) instance = nullptr;
}

void WorldGraphicsManager::OnFrame() {
    const PembleGameManager* game = PembleGameManager::instance;
    if (!game || game->gameState != PembleGameManager::GameState::menu) return;
    SwapWorld();
    SwapBall();
    SwapGround();
}

void WorldGraphicsManager::SwapGround() {
    const Grounds* ground = currentGround.get();
    const DunesManager* dunes = DunesManager::instance;
    // The hills share one material: its texture dresses the whole track.
    if (!ground || ground->Dunes.empty() || !dunes || !dunes->HillsMaterial) return;
    if (dunes->HillsMaterial->mainTexture != ground->Dunes) dunes->HillsMaterial->mainTexture = ground->Dunes;
}

void WorldGraphicsManager::SwapWorld() {
    if (!currentWorldObject || SameName(scene_world, currentWorldObject)) return;
    if (kiln::Entity* old = scene_world.get()) world().Destroy(*old);
    kiln::Camera* cam = MainCamera(world());
    // Becomes a child of the camera at local position zero, so it moves with the view; with no
    // camera it gets no parent.
    kiln::Entity& placed = world().Spawn(currentWorldObject.build, cam ? &cam->transform() : nullptr);
    placed.SetName(currentWorldObject.name);
    placed.transform().SetLocalPosition(glm::vec3(0.0f));
    scene_world = placed.weak();
}

void WorldGraphicsManager::SwapBall() {
    if (!currentBallObject || SameName(scene_ball, currentBallObject)) return;
    kiln::Entity& placed = world().Spawn(currentBallObject.build);
    placed.SetName(currentBallObject.name);
    if (kiln::Entity* old = scene_ball.get()) {
        // What rides on the ball (looks, effects) moves to the new one.
        const std::vector<kiln::Transform*> riders = old->transform().children();
        for (kiln::Transform* rider : riders) rider->SetParent(&placed.transform(), false);
        placed.transform().SetPosition(old->transform().position());
        world().Destroy(*old);
    }
    scene_ball = placed.weak();
}
