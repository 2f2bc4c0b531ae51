#pragma once
#include "render/color.h"

namespace kiln {

// Scene-wide look: the fog tints far (high z) objects towards fogColor.
struct RenderSettings {
    Color fogColor{0.8f, 0.85f, 0.9f, 1.0f};
    bool fog = true;
    float fogDensity = 0.04f;

    static RenderSettings& Current() {
        static RenderSettings settings;
        return settings;
    }
};

}  // namespace kiln
