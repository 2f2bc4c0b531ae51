#pragma once
#include <glm/glm.hpp>

#include "core/component.h"
#include "render/color.h"

namespace kiln {

class World;

// An orthographic camera looking along +z at the z = 0 plane from its
// entity's position. orthographicSize is half the visible height in world units.
// Cameras draw in order of depth, lowest first, each over the whole output.
class Camera : public Component {
public:
    float orthographicSize = 5.0f;
    Color backgroundColor{0.5f, 0.7f, 0.9f, 1.0f};
    int depth = 0;
    // False draws over what lower cameras drew instead of clearing first.
    bool clearsBackground = true;

    // The camera on the entity tagged "MainCamera", else the first live one.
    static Camera* Main(World& world);

    // Screen pixels (origin bottom left, y up) of an output of screenSize
    // pixels to a point on the z = 0 plane, and back.
    glm::vec3 ScreenToWorld(glm::vec2 screen, glm::vec2 screenSize) const;
    glm::vec2 WorldToScreen(const glm::vec3& world, glm::vec2 screenSize) const;

    ~Camera() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace kiln
