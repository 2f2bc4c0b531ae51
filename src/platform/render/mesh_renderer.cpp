/*
 * Puts enabled mesh renderers on the shared live list and takes a mesh's world bounds vertex by
 * vertex through the entity's transform.
 */
#include "render/mesh_renderer.h"

#include <limits>

#include "core/entity.h"
#include "render/live_list.h"

namespace kiln {

// A world torn down without disabling its components must not leave
// dangling entries behind.
MeshRenderer::~MeshRenderer() { LiveList<MeshRenderer>::Of().Remove(this); }
void MeshRenderer::OnEnable() { LiveList<MeshRenderer>::Of().Add(this); }
void MeshRenderer::OnDisable() { LiveList<MeshRenderer>::Of().Remove(this); }

Bounds MeshRenderer::worldBounds() const {
    Bounds b;
    // Without vertices the loop below would leave min above max, so the bounds shrink to the
    // entity's position.
    if (!mesh || mesh->vertices.empty()) {
        b.min = b.max = transform().position();
        return b;
    }
    glm::mat4 m = transform().localToWorld();
    // Inverted extremes: the first vertex replaces both.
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
