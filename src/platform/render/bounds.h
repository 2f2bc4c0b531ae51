/*
 * Keeps a box as its two corners and derives size and centre from them; points on the faces count
 * as contained.
 */
#pragma once
#include <glm/glm.hpp>

namespace kiln {

// Axis-aligned box in world units.
struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    glm::vec3 size() const { return max - min; }
    glm::vec3 center() const { return (min + max) * 0.5f; }
    bool Contains(const glm::vec3& p) const {
        return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
    }
};

}  // namespace kiln
