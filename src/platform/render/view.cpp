/*
 * Builds the mapping from world units to output pixels for a camera, the reverse mapping for the
 * visible area, and the world corners of pivoted quads.
 */
#include "render/view.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "core/entity.h"
#include "render/camera.h"

namespace kiln {

View View::For(const Camera& camera, glm::vec2 screenSize) {
    View v;
    const Transform& t = camera.transform();
    // Position and rotation only: scale on the camera's transform does not change the zoom.
    const glm::mat4 cameraToWorld = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    v.worldToCamera = glm::inverse(cameraToWorld);
    v.screenSize = screenSize;
    // orthographicSize is half the visible height: 5 on a 1080 pixel high output gives 108 pixels
    // per unit. The lower bound prevents a division by zero.
    const float half = std::max(camera.orthographicSize, 1e-4f);
    v.pixelsPerUnit = screenSize.y / (2.0f * half);
    return v;
}

glm::vec4 View::VisibleRect() const {
    const glm::mat4 cameraToWorld = glm::inverse(worldToCamera);
    const glm::vec3 centre(cameraToWorld[3]);
    const float hw = screenSize.x * 0.5f / pixelsPerUnit;
    const float hh = screenSize.y * 0.5f / pixelsPerUnit;
    // Order is min x, min y, max x, max y.
    return {centre.x - hw, centre.y - hh, centre.x + hw, centre.y + hh};
}

std::array<glm::vec3, 4> QuadCorners(glm::vec2 size, glm::vec2 pivot, const glm::mat4& m) {
    // The pivot lands on the local origin: size 2 with pivot 0.5 spans -1 to 1, with pivot 0 it
    // spans 0 to 2.
    const float x0 = -pivot.x * size.x, x1 = (1.0f - pivot.x) * size.x;
    const float y0 = -pivot.y * size.y, y1 = (1.0f - pivot.y) * size.y;
    auto w = [&](float x, float y) { return glm::vec3(m * glm::vec4(x, y, 0.0f, 1.0f)); };
    return {w(x0, y1), w(x1, y1), w(x1, y0), w(x0, y0)};
}

}  // namespace kiln
