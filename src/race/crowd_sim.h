#pragma once
#include <vector>

#include "core/component.h"
#include "render/material.h"

namespace kiln {
class Animator;
class MeshRenderer;
}  // namespace kiln

// The spectators by the landing zone: each is dressed in a random material
// and picks a new move every few seconds.
class CrowdSim : public kiln::Component {
public:
    std::vector<kiln::Animator*> crowdAnim;
    std::vector<kiln::MeshRenderer*> crowdMeshes;
    std::vector<kiln::MaterialRef> crowdMaterials;

    void OnFirstFrame() override;
    void SetMaterials();
    void SetAnimation();
};
