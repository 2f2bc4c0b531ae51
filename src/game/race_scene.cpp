#include "game/race_scene.h"

#include <memory>

#include "core/entity.h"
#include "device/log.h"
#include "game/race_content.h"
#include "game/race_scenery.h"
#include "game/race_templates.h"
#include "physics/physics_world.h"
#include "race/ball_manager.h"
#include "race/camera_manager.h"
#include "race/dunes_manager.h"
#include "race/landing_manager.h"
#include "race/players_manager.h"

namespace {

void BuildTrack(kiln::World& world, const RaceContent& content) {
    kiln::Entity& root = world.Create("DunesManager");
    kiln::Entity& dunes = world.Create("Dunes");
    kiln::Entity& markers = world.Create("Markers");
    auto& dm = root.Add<DunesManager>();
    dm.duneCollector = &dunes.transform();
    dm.Collector = &markers.transform();
    dm.HillsMaterial = std::make_shared<kiln::Material>();
    for (const HillShape& shape : content.hills) {
        dm.HillPrefabs.push_back({race_templates::Hill(content, shape, dm.HillsMaterial), shape.minWeight, shape.maxWeight});
    }
    dm.FirstDune = race_templates::Hill(content, content.firstDune, dm.HillsMaterial);
    for (const std::string& cloud : content.clouds) dm.cloudsResources.push_back(race_templates::Cloud(cloud));
    dm.cloudHeightRange = content.cloudHeightRange;
    dm.LandingPrefab = race_templates::Marker(content);
    dm.LandingLength = content.landingLength;
    dm.LandZone = race_templates::LandZone(content);
    dm.yVariation = content.yVariation;
    dm.Height = content.height;
    dm.Index = content.environmentIndex;
    dm.IsRandom = content.randomEnvironment;
    for (const RaceEnvironment& env : content.environments) dm.Environments.push_back({env.hillTexture, env.skyColor});
}

void BuildGamePlay(kiln::World& world) {
    const RaceContent* content = ShippedRaceContent();
    if (!content) {
        kiln::LogError("GamePlay: no race content, the track stays empty");
        return;
    }
    if (kiln::PhysicsWorld* physics = kiln::PhysicsWorld::Of(world)) physics->SetLayersCollide(kRacerLayer, kRacerLayer, false);
    kiln::Entity& camera = world.Spawn(race_templates::RaceCamera());
    world.Create("LandingManager").Add<LandingManager>();
    world.Create("PlayersManager").Add<PlayersManager>();
    BuildTrack(world, *content);

    kiln::Entity& player = world.Spawn(race_templates::Racer(*content, BallType::Player, kPlayerRacerName, "ball_player"));
    // On the first dune's top, just above its surface.
    const HillKnot& top = content->firstDune.knots.front();
    player.transform().SetPosition(
        {1.0f, content->yVariation + content->height * (top.y + top.slope * 1.0f) + content->racer.radius + 0.05f, 0.0f});
    if (PlayersManager::Instance) {
        PlayersManager::Instance->AddToList(player);
        PlayersManager::Instance->PlayerObj = player.weak();
    }
    if (auto* cm = camera.Get<CameraManager>()) cm->Player = player.weak();
    BuildRaceScenery(world, *content);
}

}  // namespace

void RegisterRaceScene(kiln::World& world) { world.RegisterScene("GamePlay", BuildGamePlay); }
