#pragma once
#include "core/entity.h"
#include "core/world.h"
#include "render/camera.h"

// The camera of the object tagged "MainCamera", or null.
inline kiln::Camera* MainCamera(kiln::World& world) {
    kiln::Entity* e = world.FindWithTag("MainCamera");
    return e ? e->Get<kiln::Camera>() : nullptr;
}
