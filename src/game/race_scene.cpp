/*
 * Assembles the race scene from the shipped content table; both public functions lead to
 * BuildGamePlay, one at once and one through the scene's registered name. BuildGamePlay runs the
 * other builders in an order that matters, because later steps look up what earlier ones made. The
 * racers are given the camera and the registry, and the scenery, feedback, crash judge and view
 * watch then need the player and its ball. References between components are weak and are set
 * while building. Without a content table nothing is created.
 */
#include "game/race_scene.h"

#include <memory>

#include "core/entity.h"
#include "device/log.h"
#include "game/game_panels_scene.h"
#include "game/item_menus_scene.h"
#include "game/race_content.h"
#include "game/race_feedback.h"
#include "game/race_scenery.h"
#include "game/race_templates.h"
#include "game/race_view_watch.h"
#include "physics/physics_world.h"
#include "race/ai_controller.h"
#include "race/ball_manager.h"
#include "race/camera_manager.h"
#include "race/dunes_manager.h"
#include "race/landing_manager.h"
#include "race/players_manager.h"
#include "race/slam_crash_judge.h"
#include "race/world_graphics_manager.h"
#include "ui/image.h"

namespace {

// Only fills the generator's fields with templates and settings; no hill is spawned here.
void BuildTrack(kiln::World& world, const RaceContent& content) {
    kiln::Entity& root = world.Create("DunesManager");
    kiln::Entity& dunes = world.Create("Dunes");
    kiln::Entity& markers = world.Create("Markers");
    auto& dm = root.Add<DunesManager>();
    dm.duneCollector = &dunes.transform();
    dm.Collector = &markers.transform();
    // One material object, made before the templates because the hills, the first dune and the
    // landing marker are all given it.
    dm.HillsMaterial = std::make_shared<kiln::Material>();
    for (const HillShape& shape : content.hills) {
        dm.HillPrefabs.push_back({race_templates::Hill(content, shape, dm.HillsMaterial), shape.minWeight, shape.maxWeight});
    }
    dm.FirstDune = race_templates::Hill(content, content.firstDune, dm.HillsMaterial);
    for (const std::string& cloud : content.clouds) dm.cloudsResources.push_back(race_templates::Cloud(cloud));
    dm.cloudHeightRange = content.cloudHeightRange;
    dm.LandingPrefab = race_templates::Marker(content, dm.HillsMaterial);
    dm.LandingLength = content.landingLength;
    dm.LandZone = race_templates::LandZone(content);
    dm.yVariation = content.yVariation;
    dm.Height = content.height;
    dm.Index = content.environmentIndex;
    dm.IsRandom = content.randomEnvironment;
    // Kept in table order: environmentIndex and the decorations refer to environments by position.
    for (const RaceEnvironment& env : content.environments) dm.Environments.push_back({env.hillTexture, env.skyColor});
}

// Height of the first dune's surface at x, just above it for a racer.
float StartHeight(const RaceContent& content, float x) {
    // Follows the straight line of the first knot's slope, so it holds only close to the dune's
    // left edge, where the racers start. For example, yVariation 2, height 1.5, a knot at y 4 with
    // slope -0.2, x 1 and radius 0.5 give 2 + 1.5 * 3.8 + 0.55 = 8.25. The first dune must have at
    // least one knot.
    const HillKnot& top = content.firstDune.knots.front();
    return content.yVariation + content.height * (top.y + top.slope * x) + content.racer.radius + 0.05f;
}

void BuildRacers(kiln::World& world, const RaceContent& content, PlayersManager* registry, CameraManager* camera) {
    // The racer template takes the whole content, so the rivals get a copy with their own body in
    // the racer's place.
    RaceContent rivalContent = content;
    rivalContent.racer = content.rivalBody;
    for (const RaceRacer& r : kRaceRacers) {
        const bool isPlayer = r.type == BallType::Player;
        // The player's visible ball is the scene's ball object, placed below.
        kiln::Entity& body = world.Spawn(race_templates::Racer(isPlayer ? content : rivalContent, r.type, r.name,
                                                               isPlayer ? "" : r.texture));
        body.transform().SetPosition({r.startX, StartHeight(content, r.startX), 0.0f});
        if (auto* bm = body.Get<BallManager>(); bm && bm->BallObject) bm->BallObject->transform().SetPosition(body.transform().position());
        // The player's texture is recorded too, although its body is spawned with an empty one.
        if (registry) registry->BallTextures[r.name] = r.texture;
        // Rivals are finished here; what follows in the loop is for the player alone.
        if (!isPlayer) {
            body.Add<AIController>();
            continue;
        }
        if (registry) registry->PlayerObj = body.weak();
        if (camera) camera->Player = body.weak();
        auto& graphics = world.Create("WorldGraphicsManager").Add<WorldGraphicsManager>();
        graphics.currentBallObject = race_templates::PlayerBall(content, r.texture);
        kiln::Entity& ball = world.Spawn(graphics.currentBallObject.build);
        ball.transform().SetPosition(body.transform().position());
        // This is the ball BuildGamePlay later passes to the feedback and the view watch.
        // BuildRaceState fills scene_ball only when it is empty, so the choice made here stands.
        graphics.scene_ball = ball.weak();
    }
}

void BuildRaceUi(kiln::World& world, PlayersManager* registry) {
    if (!registry) return;
    registry->CrownObject = world.Spawn(race_templates::Crown()).weak();
    kiln::Entity& ui = world.Spawn(race_templates::RaceUi());
    // The names must match those in the RaceUi template. If either entity is not found
    // DistanceFill stays empty, but a Fill that is found must carry an Image.
    if (kiln::Transform* fill = ui.transform().Find("ProgressBar") ? ui.transform().Find("ProgressBar")->Find("Fill") : nullptr) {
        registry->DistanceFill = fill->entity().Get<kiln::Image>()->weak<kiln::Image>();
    }
    if (kiln::Transform* panel = ui.transform().Find("Standings")) {
        if (kiln::Transform* positions = panel->Find("Positions")) registry->PositionParent = positions->entity().weak();
    }
    registry->PositionPrefab = race_templates::StandingsRow();
}

void BuildGamePlay(kiln::World& world) {
    const RaceContent* content = ShippedRaceContent();
    if (!content) {
        kiln::LogError("GamePlay: no race content, the track stays empty");
        return;
    }
    // Racers pass through one another, while their collisions with other layers are left as they
    // are.
    if (kiln::PhysicsWorld* physics = kiln::PhysicsWorld::Of(world)) physics->SetLayersCollide(kRacerLayer, kRacerLayer, false);
    // The camera stands in the world, its own field values unchanged: the
    // content is laid out to fit its view.
    kiln::Entity& camera = world.Spawn(race_templates::RaceCamera());
    world.Create("LandingManager").Add<LandingManager>();
    // Scene objects get their creation hooks once the whole scene is built,
    // so the registry is wired here by reference, not through Instance.
    auto& registry = world.Create("PlayersManager").Add<PlayersManager>();
    BuildTrack(world, *content);
    // Must come before the scenery and its HUD, which find the player by its tag.
    BuildRacers(world, *content, &registry, camera.Get<CameraManager>());
    BuildRaceUi(world, &registry);
    BuildRaceScenery(world, *content);
    BuildGamePanels(world);
    BuildItemMenus(world, *content);
    // BuildRacers returns nothing, so the player and ball are looked up again. Either may be null;
    // the references below then stay empty.
    kiln::Entity* playerEntity = world.FindWithTag("Player");
    BallManager* player = playerEntity ? playerEntity->Get<BallManager>() : nullptr;
    const auto* graphics = world.Find<WorldGraphicsManager>(true);
    kiln::Entity* ball = graphics ? graphics->scene_ball.get() : nullptr;
    BuildRaceFeedback(world, player, ball);
    // The track's one way to lose: slamming into the sand.
    auto& crash = world.Create("SlamCrashJudge").Add<SlamCrashJudge>();
    if (player) crash.player = player->weak<BallManager>();
    crash.crashSpeedLoss = content->crashSpeedLoss;
    auto& watch = world.Create("RaceViewWatch").Add<RaceViewWatch>();
    if (player) watch.player = player->weak<BallManager>();
    if (ball) watch.ball = ball->weak();
    // The player's radius, not the rivals', since the watched ball is the player's.
    watch.ballRadius = content->racer.radius;
    watch.landingFloorY = content->landingFloorY;
}

}  // namespace

void BuildRaceScene(kiln::World& world) { BuildGamePlay(world); }

void RegisterRaceScene(kiln::World& world) { world.RegisterScene("GamePlay", BuildGamePlay); }
