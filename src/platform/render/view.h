#pragma once
#include <array>

#include <glm/glm.hpp>

namespace kiln {

class Camera;

// How one camera maps world points to output pixels: orthographic, along +z,
// z dropped after the full 3D transform. Pixels have their origin at the top
// left with y down (what the backend draws in).
struct View {
    glm::mat4 worldToCamera{1.0f};
    glm::vec2 screenSize{0.0f};
    float pixelsPerUnit = 1.0f;

    static View For(const Camera& camera, glm::vec2 screenSize);

    glm::vec2 ToPixels(const glm::vec3& world) const {
        const glm::vec4 c = worldToCamera * glm::vec4(world, 1.0f);
        return {screenSize.x * 0.5f + c.x * pixelsPerUnit, screenSize.y * 0.5f - c.y * pixelsPerUnit};
    }
    // The visible world rectangle on the z = 0 plane (ignores camera roll).
    glm::vec4 VisibleRect() const;
};

// World corners of a quad of size (pivot in units of size) in the local x/y
// plane of localToWorld: top left, top right, bottom right, bottom left.
std::array<glm::vec3, 4> QuadCorners(glm::vec2 size, glm::vec2 pivot, const glm::mat4& localToWorld);

}  // namespace kiln
