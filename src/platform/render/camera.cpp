/*
 * Keeps enabled cameras in the shared live list and picks a world's main camera from it. Both
 * conversions build a fresh View from the camera and the output size. They undo each other on the
 * z = 0 plane only when given the same screenSize.
 */
#include "render/camera.h"

#include "core/entity.h"
#include "core/world.h"
#include "render/live_list.h"
#include "render/view.h"

namespace kiln {

// A world torn down without disabling its components must not leave
// dangling entries behind.
Camera::~Camera() { LiveList<Camera>::Of().Remove(this); }
void Camera::OnEnable() { LiveList<Camera>::Of().Add(this); }
void Camera::OnDisable() { LiveList<Camera>::Of().Remove(this); }

Camera* Camera::Main(World& world) {
    Camera* first = nullptr;
    for (Camera* c : LiveList<Camera>::Of().items()) {
        // The list spans all worlds.
        if (&c->world() != &world) continue;
        if (c->entity().HasTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

glm::vec3 Camera::ScreenToWorld(glm::vec2 screen, glm::vec2 screenSize) const {
    const View v = View::For(*this, screenSize);
    // On an 800 x 600 output the pixel (400, 300) becomes (0, 0).
    const glm::vec2 c((screen.x - screenSize.x * 0.5f) / v.pixelsPerUnit, (screen.y - screenSize.y * 0.5f) / v.pixelsPerUnit);
    glm::vec3 w(glm::inverse(v.worldToCamera) * glm::vec4(c, 0.0f, 1.0f));
    w.z = 0.0f;
    return w;
}

glm::vec2 Camera::WorldToScreen(const glm::vec3& world, glm::vec2 screenSize) const {
    const glm::vec2 px = View::For(*this, screenSize).ToPixels(world);
    // With a height of 600, px.y = 100 becomes 500.
    return {px.x, screenSize.y - px.y};
}

}  // namespace kiln
