#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "core/component.h"
#include "render/bounds.h"
#include "render/material.h"

namespace kiln {

// A triangle mesh in the entity's local space (z = 0 plane), drawn with a
// material. uv are texture coordinates (0 .. 1); colors, when given, tint
// each vertex.
struct Mesh {
    std::vector<glm::vec2> vertices;
    std::vector<glm::vec2> uv;
    std::vector<Color> colors;
    std::vector<uint32_t> indices;
};

class MeshRenderer : public Component {
public:
    std::shared_ptr<const Mesh> mesh;
    MaterialRef material;
    int sortingOrder = 0;

    // Bounds of the mesh's vertices transformed to world space.
    Bounds worldBounds() const;

    ~MeshRenderer() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace kiln
