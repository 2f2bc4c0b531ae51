#pragma once
#include <glm/glm.hpp>

namespace kiln {

class Entity;
class Component;

// One contact between two colliders as delivered to a component, after the
// physics step in which it happened. The data is transient: copy what you
// need, do not keep a reference.
struct Contact {
    Entity* other = nullptr;           // the entity of the other collider
    Component* otherCollider = nullptr;
    Component* ownCollider = nullptr;
    glm::vec2 points[2]{};             // world contact points, metres
    int pointCount = 0;
    glm::vec2 normal{0.0f};            // from this body towards the other
    glm::vec2 relativeVelocity{0.0f};  // other minus own, metres per second
};

struct TriggerContact {
    Entity* other = nullptr;
    Component* otherCollider = nullptr;
    Component* ownCollider = nullptr;
};

}  // namespace kiln
