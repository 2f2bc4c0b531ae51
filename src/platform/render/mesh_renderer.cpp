#include "render/mesh_renderer.h"

#include <limits>

#include "core/entity.h"

namespace kiln {

Bounds MeshRenderer::worldBounds() const {
    Bounds b;
    if (!mesh || mesh->vertices.empty()) {
        b.min = b.max = transform().position();
        return b;
    }
    glm::mat4 m = transform().localToWorld();
    b.min = glm::vec3(std::numeric_limits<float>::max());
    b.max = glm::vec3(std::numeric_limits<float>::lowest());
    for (const glm::vec2& v : mesh->vertices) {
        glm::vec3 w(m * glm::vec4(v, 0.0f, 1.0f));
        b.min = glm::min(b.min, w);
        b.max = glm::max(b.max, w);
    }
    return b;
}

}  // namespace kiln
