#pragma once
#include <string>

#include "core/world.h"

// A named template of a decorative object (a world, a ball). The name is what
// the world switch compares, so each choice must carry a distinct one.
struct SceneObjectTemplate {
    std::string name;
    kiln::Template build;

    explicit operator bool() const { return static_cast<bool>(build); }
};
