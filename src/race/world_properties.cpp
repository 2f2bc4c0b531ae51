/*
 * Switches between a normal and a special look, starting with the normal one; both public calls go
 * through Activate, which skips a camera or decoration that is not there.
 */
#include "race/world_properties.h"

#include "core/world.h"
#include "race/main_camera.h"
#include "render/camera.h"

void WorldProperties::OnFirstFrame() {
    // Assigned on the first frame, not at creation, so code running earlier can find instance
    // null.
    instance = this;
    ActivateNormal();
}

void WorldProperties::OnDestroyed() {
    if (instance == this) instance = nullptr;
}

void WorldProperties::ActivateNormal() {
    Activate(false);
}

void WorldProperties::ActivateSpecial() {
    Activate(true);
}

void WorldProperties::Activate(bool special) {
    if (kiln::Camera* cam = MainCamera(world())) {
        cam->backgroundColor = special ? camBackgroundSpecialColor : camBackgroundColor;
    }
    if (kiln::Entity* e = specialWorld.get()) e->SetActive(special);
    if (kiln::Entity* e = normalWorld.get()) e->SetActive(!special);
}
