/*
 * Lays the track along x with Offset as a running cursor. OnFirstFrame picks the environment,
 * places the hills, then the landing zone and the markers, and each hill or marker moves the
 * cursor on by its mesh width. The environment comes first because every hill takes its variation
 * from EnvIndex. Dune::Generate fills the dunes list, which SurfaceProfile later reads.
 */
#include "race/dunes_manager.h"

#include <algorithm>
#include <string>

#include "core/entity.h"
#include "device/log.h"
#include "framework/save_data.h"
#include "physics/collider_shapes.h"
#include "race/dune.h"
#include "race/main_camera.h"
#include "race/players_manager.h"
#include "race/variations.h"
#include "render/mesh_renderer.h"
#include "render/render_settings.h"
#include "ui/text.h"

void DunesManager::OnDestroyed() {
    if (instance == this) instance = nullptr;
}

// Both ends of a range count, and the first match wins where ranges overlap. With ranges 0 to 49
// and 50 to 99 a draw of 50 takes the second; a draw that falls in a gap gives null, and PlaceHill
// then lays nothing for that turn.
const kiln::Template* DunesManager::ChooseHill(int draw) const {
    for (const HillPrefab& p : HillPrefabs) {
        if (p.minWeight <= draw && draw <= p.maxWeight) return &p.Hill;
    }
    return nullptr;
}

void DunesManager::OnFirstFrame() {
    const int level = SaveData::Instance ? SaveData::Instance->Level : 1;
    // The level is the number of hills within limits: level 3 lays 7, level 10 lays 10 and level
    // 30 lays 22.
    LevelLength = std::clamp(level, kMinHills, kMaxHills);
    kiln::Random& random = world().random();
    EnvIndex = IsRandom ? random.Range(0, static_cast<int>(Environments.size()) - 1) : Index;
    SetEnvironment();
    // Asks whether a dune has been filed yet, not whether i is 0, so FirstDune is tried again if
    // an earlier turn filed none.
    for (int i = 0; i < LevelLength; ++i) PlaceHill(dunes.empty());

    if (LandZone) {
        // Placed before its creation hooks: the floor's collider is built
        // where it stays.
        world().BeginBuild();
        kiln::Entity& zone = world().Spawn(LandZone);
        zone.transform().SetPosition({Offset, 21.0f, 0.0f});
        world().EndBuild();
    }
    // The markers start 12 units back from where the hills end, and MaxDistance is taken there
    // too: hills ending at 200 give 188.
    Offset -= 12.0f;
    if (PlayersManager::Instance) PlayersManager::Instance->MaxDistance = Offset;
    PlaceMarkers();
}

void DunesManager::SetEnvironment() {
    // An index outside the list leaves the scene's look as it is, and the track is still laid.
    if (EnvIndex < 0 || EnvIndex >= static_cast<int>(Environments.size())) {
        kiln::LogWarning("DunesManager: no environment " + std::to_string(EnvIndex));
        return;
    }
    const EnvObjects& env = Environments[static_cast<size_t>(EnvIndex)];
    if (HillsMaterial) HillsMaterial->mainTexture = env.HillTextures;
    if (kiln::Camera* cam = MainCamera(world())) cam->backgroundColor = env.SkyColor;
    kiln::RenderSettings::Current().fogColor = env.SkyColor;
}

void DunesManager::PlaceHill(bool first) {
    kiln::Random& random = world().random();
    const int draw = random.Range(0, 99);
    const kiln::Template* tmpl = first ? &FirstDune : ChooseHill(draw);
    if (!tmpl || !*tmpl) {
        kiln::LogWarning("DunesManager: no hill for the draw " + std::to_string(draw));
        return;
    }
    // The hill is moved and scaled before its creation hooks run, so its
    // chain is built once, in place: building it at the origin and moving it
    // would rebuild every chain (and move its static body) in the next step.
    world().BeginBuild();
    kiln::Entity& hill = world().Spawn(*tmpl);
    const glm::vec3 p = hill.transform().position();
    hill.transform().SetPosition({p.x, yVariation, p.z});
    Dune* dune = hill.Get<Dune>();
    if (dune) dune->Generate(Offset, Height);
    if (Variations* v = hill.Get<Variations>()) v->ActivateVariation(EnvIndex);
    world().EndBuild();

    if (!cloudsResources.empty()) {
        const int pick = random.Range(0, static_cast<int>(cloudsResources.size()) - 1);
        const float h = random.Range(cloudHeightRange.x, cloudHeightRange.y);
        const int z = random.Range(-1, 0);
        kiln::Entity& cloud = world().Spawn(cloudsResources[static_cast<size_t>(pick)], &transform());
        cloud.transform().SetLocalPosition({Offset, h, static_cast<float>(z)});
    }
    // Read after Generate has placed and scaled the hill, since the bounds are in world space. A
    // hill 25 wide at 40 moves the cursor to 65; one without a mesh leaves it, and the next hill
    // lands on the same x.
    if (dune && dune->DuneMesh) Offset += dune->DuneMesh->worldBounds().size().x;
}

void DunesManager::PlaceMarkers() {
    // Set before the markers advance Offset, and also when there is no marker template.
    if (PlayersManager::Instance) PlayersManager::Instance->LandStartPoint = {Offset, 0.0f, 0.0f};
    if (!LandingPrefab) return;
    for (int k = 1; k <= LandingLength; ++k) {
        kiln::Entity& marker = world().Spawn(LandingPrefab, &transform());
        marker.transform().SetLocalPosition({Offset, 4.9f, 0.0f});
        if (kiln::Text* text = marker.GetInChildren<kiln::Text>()) text->SetText(std::to_string(100 * k) + " ft");
        marker.transform().SetParent(Collector, true);
        kiln::Transform* first = marker.transform().child(0);
        kiln::MeshRenderer* mesh = first ? first->entity().Get<kiln::MeshRenderer>() : nullptr;
        // The width comes from the marker's first child. Without a mesh there, the next marker
        // stands at the same x.
        if (mesh) Offset += mesh->worldBounds().size().x;
    }
}

std::vector<glm::vec2> DunesManager::SurfaceProfile() const {
    std::vector<glm::vec2> profile;
    for (const kiln::Transform* t : dunes) {
        const auto* chain = t->entity().Get<kiln::ChainCollider>();
        if (!chain) continue;
        const glm::vec2 origin(t->position());
        // Only the position is added, so the chain's points must already carry the hill's scale.
        for (const glm::vec2& p : chain->builtPoints()) profile.push_back(origin + p);
    }
    std::sort(profile.begin(), profile.end(), [](glm::vec2 a, glm::vec2 b) { return a.x < b.x; });
    return profile;
}
