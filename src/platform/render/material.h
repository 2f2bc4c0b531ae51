#pragma once
#include <memory>
#include <string>

#include "render/color.h"

namespace kiln {

// Shared by every renderer that draws with it: changing the texture of a
// shared material changes all of them. Textures are named; the renderer
// looks the name up among the loaded and generated textures.
struct Material {
    std::string mainTexture;
    Color color{1.0f};
};

using MaterialRef = std::shared_ptr<Material>;

}  // namespace kiln
