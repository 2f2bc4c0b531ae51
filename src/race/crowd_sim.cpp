/*
 * Gathers the animators and meshes below its entity, dresses each mesh once, and then draws a new
 * move for every animator after 1 second and every 5 seconds from there.
 */
#include "race/crowd_sim.h"

#include "core/entity.h"
#include "core/world.h"
#include "render/animator.h"
#include "render/mesh_renderer.h"

namespace {
constexpr float kFirstMoveDelay = 1.0f;
constexpr float kMoveInterval = 5.0f;
constexpr int kMoveCount = 4;  // "Index" 0 .. 3
}  // namespace

void CrowdSim::OnFirstFrame() {
    crowdAnim.clear();
    crowdMeshes.clear();
    entity().GetAllInChildren(crowdAnim, true);
    entity().GetAllInChildren(crowdMeshes, true);
    SetMaterials();
    CallRepeating(&CrowdSim::SetAnimation, kFirstMoveDelay, kMoveInterval);
}

void CrowdSim::SetMaterials() {
    if (crowdMaterials.empty()) return;
    // The integer range includes both ends, so three materials need draws from 0 to 2. The empty
    // list has already returned, which keeps last from being -1.
    const int last = static_cast<int>(crowdMaterials.size()) - 1;
    for (kiln::MeshRenderer* mesh : crowdMeshes) {
        mesh->material = crowdMaterials[static_cast<size_t>(world().random().Range(0, last))];
    }
}

void CrowdSim::SetAnimation() {
    for (kiln::Animator* anim : crowdAnim)
        anim->SetInteger("Index", world().random().Range(0, kMoveCount - 1));
}
