#include "menus/game_menu.h"

#include <algorithm>

#include "core/world.h"
#include "race/camera_manager.h"
#include "render/camera.h"

namespace {
kiln::Transform* CameraTransform(kiln::World& world) {
    kiln::Camera* cam = kiln::Camera::Main(world);
    return cam ? &cam->transform() : nullptr;
}
}  // namespace

void GameMenu::OnCreate() {
    instance = this;
    if (kiln::Entity* b = buttonsCompound.get()) b->SetActive(false);
}

void GameMenu::OnDestroyed() {
    if (instance == this) instance = nullptr;
}

void GameMenu::DetachMenuElements() {
    transform().SetParent(nullptr, true);
    if (kiln::Entity* b = buttonsCompound.get()) b->SetActive(true);
}

void GameMenu::ActivateSelectMenu() {
    kiln::Transform* cam = CameraTransform(world());
    if (!cam) return;
    // Captured once: a second activation before the way back keeps them.
    if (!captured_ && cameraNormalPosition == glm::vec3(0.0f)) {
        cameraNormalPosition = cam->position();
        cameraMenuPosition = cameraNormalPosition + glm::vec3(0.0f, kMenuHeight, 0.0f);
        captured_ = true;
    }
    StartMove(true);
}

void GameMenu::DeactivateSelectMenu() {
    // Without a first activation there is no view to return to.
    if (!captured_) return;
    StartMove(false);
}

void GameMenu::StartMove(bool in) {
    // A move replaces the running one, so two never pull the camera at once.
    if (move_) StopRoutine(move_);
    move_ = 0;
    const kiln::RoutineId id = StartRoutine(MenuAnimationMovement(in));
    if (world().routines().IsRunning(id)) move_ = id;
}

kiln::Routine GameMenu::MenuAnimationMovement(bool inOut) {
    // From where the camera stands now, so a reversed move does not jump.
    kiln::Transform* cam = CameraTransform(world());
    const glm::vec3 from = cam ? cam->position() : (inOut ? cameraNormalPosition : cameraMenuPosition);
    const glm::vec3 to = inOut ? cameraMenuPosition : cameraNormalPosition;
    // The race camera keeps still until the way back has ended: it would
    // otherwise pull the camera to the racer under the move.
    if (CameraManager::instance) CameraManager::instance->isOnSelectMenu = true;
    float t = 0.0f;
    while (t <= 1.0f) {
        t += world().time().deltaTime / kMoveSeconds;
        co_await kiln::WaitEndOfFrame();
        if (kiln::Transform* c = CameraTransform(world())) c->SetPosition(glm::mix(from, to, std::min(t, 1.0f)));
    }
    if (kiln::Transform* c = CameraTransform(world())) c->SetPosition(to);
    if (CameraManager::instance) CameraManager::instance->isOnSelectMenu = inOut;
    if (kiln::Entity* s = selectMenu.get()) s->SetActive(inOut);
    if (kiln::Entity* m = mainMenu.get()) m->SetActive(!inOut);
    move_ = 0;
}
