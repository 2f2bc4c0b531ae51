/*
 * Checks the scenery around the race: drifting clouds, the crowd, an aeroplane's propeller and the
 * switching of worlds. CloudManager spawns a row of clouds and moves those that leave on the left
 * to the right end, reusing the same entities. WorldGraphicsManager builds the chosen world and
 * ball from a name and a builder function, and only while PembleGameManager is in the menu state.
 * WorldProperties then swaps sky colour and decoration inside a world. Random choices are tested
 * by their ranges, with a fixed seed to keep runs repeatable.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/world.h"
#include "race/aeroplane.h"
#include "race/cloud.h"
#include "race/cloud_manager.h"
#include "race/crowd_sim.h"
#include "race/pemble_game_manager.h"
#include "race/world_graphics_manager.h"
#include "race/world_properties.h"
#include "render/animator.h"
#include "render/camera.h"
#include "render/mesh_renderer.h"
#include "render/sprite.h"

namespace {

using kiln::Entity;
using kiln::World;

// Serves as the manager's prefab: a function that builds one cloud in the given world and returns
// it.
Entity& CloudTemplate(World& w) {
    Entity& e = w.Create("Cloud");
    e.Add<kiln::Sprite>();
    e.Add<Cloud>();
    return e;
}

struct CloudRow : ::testing::Test {
    World world;
    CloudManager* manager = nullptr;

    void SetUp() override {
        // Seeded before the manager exists, so that the spawning draws are repeatable too. The two
        // steps below have zero length, which keeps the clouds from drifting before a test looks
        // at them.
        world.random().Seed(11);
        manager = &world.Create("Clouds").Add<CloudManager>();
        manager->cloudPrefab = CloudTemplate;
        world.Step(0.0);  // the manager's first frame spawns the row
        world.Step(0.0);  // the clouds' own first frames
    }
    // The list holds transforms, so the Cloud is reached through the entity. An index means a
    // place in the row, and recycling changes which cloud stands there.
    Cloud& cloudAt(size_t i) { return *manager->cloudList[i]->entity().Get<Cloud>(); }
};

TEST_F(CloudRow, SpawnsTenCloudsEachAGapRightOfTheLast) {
    ASSERT_EQ(manager->cloudList.size(), 10u);
    EXPECT_FLOAT_EQ(manager->cloudList[0]->localPosition().x, 0.0f);
    // The first cloud's height is drawn within half a unit of 4.
    EXPECT_NEAR(manager->cloudList[0]->localPosition().y, 4.0f, 0.5f + 1e-5f);
    for (size_t i = 1; i < manager->cloudList.size(); ++i) {
        const float gap =
            manager->cloudList[i]->localPosition().x - manager->cloudList[i - 1]->localPosition().x;
        EXPECT_GE(gap, 0.25f);
        EXPECT_LE(gap, 3.0f);
        // Clouds are children of the manager, which is why the tests compare local positions.
        EXPECT_EQ(&manager->cloudList[i]->parent()->entity(), &manager->entity());
    }
    EXPECT_EQ(manager->lastSpawnedCloud, manager->cloudList.back());
}

TEST_F(CloudRow, EachCloudDrawsItsLookAndDrift) {
    for (size_t i = 0; i < manager->cloudList.size(); ++i) {
        Cloud& c = cloudAt(i);
        ASSERT_NE(c.spriteRenderer, nullptr);
        // Speeds are negative because the clouds move left; the slowest still moves, so none stays
        // in the row for good.
        EXPECT_GE(c.movementSpeed, -10.0f);
        EXPECT_LE(c.movementSpeed, -1.0f);
        EXPECT_GE(c.spriteRenderer->color.a, 0.2f);
        EXPECT_LE(c.spriteRenderer->color.a, 0.65f);
        EXPECT_GE(c.spriteRenderer->sortingOrder, -10);
        EXPECT_LE(c.spriteRenderer->sortingOrder, -8);
        const float s = c.transform().localScale().x;
        EXPECT_GE(s, 0.5f);
        EXPECT_LE(s, 1.5f);
    }
}

TEST_F(CloudRow, DriftsLeftAtTenTimesItsSpeed) {
    Cloud& c = cloudAt(3);
    const float x0 = c.transform().localPosition().x;
    world.Step(0.1);
    // A speed of -2, for example, moves a cloud by -2 x 0.1 x 10 = -2 units in this step.
    EXPECT_NEAR(c.transform().localPosition().x, x0 + c.movementSpeed * 0.1f * 10.0f, 1e-4f);
}

TEST_F(CloudRow, RecyclesACloudOnlyOncePastTheLeftEdge) {
    struct Case {
        float startX;
        bool recycled;
    };
    // The edge lies at -10: a start of -9.98 ends at -9.99 and stays, while -10 ends at -10.01 and
    // is recycled.
    const Case cases[] = {{-9.99f + 0.01f, false}, {-10.0f, true}};  // after one step of -0.01
    for (const Case& k : cases) {
        // One common speed keeps the gaps in the row unchanged and makes the step's movement
        // exactly -0.01.
        for (size_t i = 0; i < manager->cloudList.size(); ++i) cloudAt(i).movementSpeed = -1.0f;
        kiln::Transform* first = manager->cloudList.front();
        first->SetLocalPosition({k.startX, first->localPosition().y, 0.0f});
        kiln::Transform* last = manager->lastSpawnedCloud;
        // Copied before the step, because the recycled cloud is placed relative to the last one
        // and takes over its height instead of drawing a new one.
        const glm::vec3 lastBefore = last->localPosition();
        const size_t entities = world.entityCount();

        world.Step(0.001);  // moves every cloud by -0.01

        EXPECT_EQ(world.entityCount(), entities) << "clouds are recycled, never destroyed";
        ASSERT_EQ(manager->cloudList.size(), 10u);
        if (!k.recycled) {
            EXPECT_NEAR(first->localPosition().x, k.startX - 0.01f, 1e-4f);
            EXPECT_EQ(manager->cloudList.front(), first);
            continue;
        }
        const float gap = first->localPosition().x - lastBefore.x;
        EXPECT_GE(gap, 0.25f - 1e-4f);
        EXPECT_LE(gap, 3.0f + 1e-4f);
        EXPECT_FLOAT_EQ(first->localPosition().y, lastBefore.y);
        // The recycled cloud becomes the new last one in both places, so the next cloud to leave
        // lines up behind it.
        EXPECT_EQ(manager->lastSpawnedCloud, first);
        EXPECT_EQ(manager->cloudList.back(), first);
    }
}

TEST(Crowd, DressesEverySpectatorAndChangesMovesEveryFiveSeconds) {
    World world;
    world.random().Seed(3);
    Entity& crowd = world.Create("Crowd");
    std::vector<kiln::Animator*> anims;
    std::vector<kiln::MeshRenderer*> meshes;
    for (int i = 0; i < 6; ++i) {
        Entity& fan = world.Create("Fan" + std::to_string(i), &crowd.transform());
        anims.push_back(&fan.Add<kiln::Animator>());
        meshes.push_back(&fan.Add<kiln::MeshRenderer>());
    }
    auto& sim = crowd.Add<CrowdSim>();
    // The materials are set before the first step, in which each spectator is given one of them.
    sim.crowdMaterials = {std::make_shared<kiln::Material>(), std::make_shared<kiln::Material>()};
    world.Step(0.0);
    ASSERT_EQ(sim.crowdAnim.size(), 6u);
    for (auto* m : meshes)
        EXPECT_TRUE(m->material == sim.crowdMaterials[0] || m->material == sim.crowdMaterials[1]);

    // Stops short of the first change at 1 s; the 240 frames that follow run on to 12.9 s and so
    // take in the changes at 1, 6 and 11 s.
    world.RunFor(0.9, 0.05);
    for (auto* a : anims) EXPECT_EQ(a->GetInteger("Index"), 0) << "no move before 1 s";
    // Changes at 1, 6, 11 s: count how often any value moved over 12 s.
    std::vector<int> seen(4, 0);
    int changes = 0;
    for (int frame = 0; frame < 240; ++frame) {
        std::vector<int> before;
        for (auto* a : anims) before.push_back(a->GetInteger("Index"));
        world.Step(0.05);
        bool changed = false;
        for (size_t i = 0; i < anims.size(); ++i) {
            const int v = anims[i]->GetInteger("Index");
            ASSERT_GE(v, 0);
            ASSERT_LE(v, 3);
            ++seen[static_cast<size_t>(v)];
            changed |= v != before[i];
        }
        // Adds at most 1 per frame, however many spectators changed in it.
        changes += changed;
    }
    // A change goes unseen if every spectator happens to draw its old move again, so two visible
    // changes out of three are accepted.
    EXPECT_GE(changes, 2);
    EXPECT_LE(changes, 3);
}

TEST(Aeroplane, SpinsTheBlurredPropellerOnlyWhileTheEngineRuns) {
    World world;
    Entity& plane = world.Create("Plane");
    Entity& prop = world.Create("Prop", &plane.transform());
    Entity& blurred = world.Create("PropBlured", &plane.transform());
    auto& a = plane.Add<Aeroplane>();
    a.prop = prop.weak();
    a.propBlured = blurred.weak();

    // With the engine off the plain propeller shows and the blurred one is hidden.
    world.Step(0.1);
    EXPECT_TRUE(prop.activeSelf());
    EXPECT_FALSE(blurred.activeSelf());

    a.engenOn = true;
    world.Step(0.09);  // 90 degrees about local x
    EXPECT_FALSE(prop.activeSelf());
    EXPECT_TRUE(blurred.activeSelf());
    // A quarter turn about x carries the up vector from y onto z; the sign depends on the
    // direction of spin, so only its size is checked.
    const glm::vec3 up = blurred.transform().up();
    EXPECT_NEAR(up.y, 0.0f, 1e-4f);
    EXPECT_NEAR(std::abs(up.z), 1.0f, 1e-4f);
}

struct WorldSwitch : ::testing::Test {
    World world;
    Entity* camera = nullptr;
    PembleGameManager* game = nullptr;
    WorldGraphicsManager* graphics = nullptr;

    // Stands in for both worlds and balls. Its own name differs from the names asked for, so the
    // name checks prove that the manager renames what it builds.
    static Entity& Desert(World& w) { return w.Create("template root"); }

    void SetUp() override {
        camera = &world.Create("Main Camera");
        camera->SetTag("MainCamera");
        // Away from the origin, so that a world placed at the camera differs from one placed at
        // the scene's zero point.
        camera->transform().SetPosition({5.0f, 3.0f, -10.0f});
        camera->Add<kiln::Camera>();
        game = &world.Create("Game").Add<PembleGameManager>();
        graphics = &world.Create("Graphics").Add<WorldGraphicsManager>();
    }
};

TEST_F(WorldSwitch, SwapsTheWorldAndBallOnTheNextFrameOnlyInTheMenuState) {
    using State = PembleGameManager::GameState;
    // The menu comes last because the other states must leave both slots empty, which could not be
    // seen once something had been placed.
    const State states[] = {State::game, State::gameover, State::shop, State::menu};
    for (State s : states) {
        game->gameState = s;
        graphics->currentWorldObject = {"Desert", Desert};
        graphics->currentBallObject = {"RedBall", Desert};
        world.Step(1.0 / 60.0);
        if (s != State::menu) {
            EXPECT_FALSE(graphics->scene_world) << static_cast<int>(s);
            EXPECT_FALSE(graphics->scene_ball) << static_cast<int>(s);
            continue;
        }
        ASSERT_TRUE(graphics->scene_world);
        Entity& placed = *graphics->scene_world;
        EXPECT_EQ(placed.name(), "Desert");
        EXPECT_EQ(placed.transform().parent(), &camera->transform());
        // The world hangs on the camera without an offset and so moves with it, whereas the ball
        // below has no parent.
        EXPECT_EQ(placed.transform().localPosition(), glm::vec3(0.0f));
        ASSERT_TRUE(graphics->scene_ball);
        EXPECT_EQ(graphics->scene_ball->name(), "RedBall");
        EXPECT_EQ(graphics->scene_ball->transform().parent(), nullptr);
    }
}

TEST_F(WorldSwitch, ReplacesTheOldDecorationOnceAndKeepsAMatchingOne) {
    graphics->currentWorldObject = {"Desert", Desert};
    world.Step(1.0 / 60.0);
    // A weak reference shows both outcomes: it still matches while the decoration is kept and
    // becomes empty once that is destroyed.
    kiln::Weak<Entity> desert = graphics->scene_world;
    world.Step(1.0 / 60.0);
    EXPECT_EQ(graphics->scene_world.get(), desert.get()) << "same name: nothing is rebuilt";

    // The builder is the same as before, so the new name alone must trigger the replacement.
    graphics->currentWorldObject = {"Snow", Desert};
    world.Step(1.0 / 60.0);
    EXPECT_FALSE(desert) << "the old world is destroyed";
    ASSERT_TRUE(graphics->scene_world);
    EXPECT_EQ(graphics->scene_world->name(), "Snow");
    EXPECT_EQ(world.FindAll<kiln::Camera>().size(), 1u);
    // A single child shows that the old world has left the camera and the new one was added just
    // once.
    EXPECT_EQ(camera->transform().childCount(), 1u);
}

TEST(WorldProperties, FirstFrameShowsTheNormalWorldAndSpecialSwapsSkyAndDecoration) {
    World world;
    Entity& cam = world.Create("Main Camera");
    cam.SetTag("MainCamera");
    auto& camera = cam.Add<kiln::Camera>();
    Entity& normal = world.Create("Normal");
    Entity& special = world.Create("Special");
    auto& props = world.Create("World").Add<WorldProperties>();
    props.normalWorld = normal.weak();
    props.specialWorld = special.weak();
    props.camBackgroundColor = {0.1f, 0.2f, 0.3f, 1.0f};
    props.camBackgroundSpecialColor = {0.9f, 0.8f, 0.7f, 1.0f};
    // The normal look is applied in the first frame, even one of zero length.
    world.Step(0.0);
    EXPECT_EQ(WorldProperties::instance, &props);
    EXPECT_EQ(camera.backgroundColor, props.camBackgroundColor);
    EXPECT_TRUE(normal.activeSelf());
    EXPECT_FALSE(special.activeSelf());
    // Takes effect within the call: the checks below follow without another step.
    props.ActivateSpecial();
    EXPECT_EQ(camera.backgroundColor, props.camBackgroundSpecialColor);
    EXPECT_FALSE(normal.activeSelf());
    EXPECT_TRUE(special.activeSelf());
}

}  // namespace
