/*
 * Spawns ready-made scenery and checks the result: coin groups resting on the ground, then clouds,
 * a crowd and an aeroplane. Both coin tests use the same ground and drop the group in at (2, 6),
 * but one lets a Step settle the coins, while the other calls Settle itself between BeginBuild and
 * EndBuild. The scenery test runs without a physics world.
 */
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "core/world.h"
#include "game/world_templates.h"
#include "physics/collider_shapes.h"
#include "physics/physics_world.h"
#include "race/aeroplane.h"
#include "race/cloud_manager.h"
#include "race/coins_parent.h"
#include "race/coins_rotator.h"
#include "race/crowd_sim.h"

namespace {

using kiln::Entity;
using kiln::World;

TEST(WorldTemplates, CoinGroupSettlesAtItsSpacingOnTheDune) {
    World world;
    kiln::PhysicsWorld physics(world);
    Entity& ground = world.Create("Dune");
    // A box 1 high centred at y = -0.5 has its top at y = 0, and 40 wide around x = 10 it reaches
    // from -10 to 30, under the whole group.
    ground.transform().SetPosition({10.0f, -0.5f, 0.0f});
    ground.Add<kiln::BoxCollider>(glm::vec2(40.0f, 1.0f));
    Entity& group = world.Spawn(world_templates::CoinGroup({.coins = 4, .spacing = 1.5f}));
    group.transform().SetPosition({2.0f, 6.0f, 0.0f});
    world.Step(0.0);

    auto& parent = *group.Get<CoinsParent>();
    // Four coins make five entries: entry 0 is not one of the spaced coins, so the loop starts at
    // 1. Coins[4] then belongs at x = 2 + 1.5 * 3 = 6.5.
    ASSERT_EQ(parent.Coins.size(), 5u);
    for (size_t i = 1; i < parent.Coins.size(); ++i) {
        const glm::vec3 p = parent.Coins[i]->position();
        EXPECT_NEAR(p.x, 2.0f + 1.5f * static_cast<float>(i - 1), 1e-4f);
        EXPECT_NEAR(p.y, 0.2f, 1e-3f);
        EXPECT_NEAR(parent.Coins[i]->lossyScale().x, 1.0f, 1e-5f);
        EXPECT_NE(parent.Coins[i]->entity().Get<CoinsRotator>(), nullptr);
    }
}

// Placed and settled inside its build scope, a group's coins reach the
// physics world where they stay and keep their fixtures through the next
// steps: nothing is built at the origin or at 1/8 of its size and rebuilt.
TEST(WorldTemplates, CoinGroupSettledInItsBuildScopeIsBuiltOnceInPlace) {
    World world;
    kiln::PhysicsWorld physics(world);
    Entity& ground = world.Create("Dune");
    ground.transform().SetPosition({10.0f, -0.5f, 0.0f});
    ground.Add<kiln::BoxCollider>(glm::vec2(40.0f, 1.0f));
    world.BeginBuild();
    Entity& group = world.Spawn(world_templates::CoinGroup({.coins = 3, .spacing = 1.5f, .radius = 0.35f}));
    group.transform().SetPosition({2.0f, 6.0f, 0.0f});
    // Settle works from where the group stands, so it follows SetPosition, and it precedes
    // EndBuild so that the fixtures are made at the settled places.
    group.Get<CoinsParent>()->Settle();
    world.EndBuild();

    const auto& coins = group.Get<CoinsParent>()->Coins;
    ASSERT_EQ(coins.size(), 4u);
    std::vector<const b2Fixture*> built;
    for (size_t i = 1; i < coins.size(); ++i) {
        const b2Fixture* f = coins[i]->entity().Get<kiln::CircleCollider>()->fixture();
        ASSERT_NE(f, nullptr) << i;
        EXPECT_NEAR(f->GetBody()->GetPosition().x, 2.0f + 1.5f * static_cast<float>(i - 1), 1e-4f) << i;
        EXPECT_NEAR(f->GetBody()->GetPosition().y, 0.2f, 1e-3f) << i;
        EXPECT_NEAR(f->GetShape()->m_radius, 0.35f, 1e-5f) << i;
        built.push_back(f);
    }
    world.RunFor(0.1);
    for (size_t i = 1; i < coins.size(); ++i) {
        // Comparing pointers shows a rebuild even when the new fixture would have the same place
        // and size. The list built starts at 0 and the coins at 1, hence i - 1.
        EXPECT_EQ(coins[i]->entity().Get<kiln::CircleCollider>()->fixture(), built[i - 1]) << i;
    }
}

TEST(WorldTemplates, SceneryPiecesCarryTheirComponents) {
    World world;
    Entity& row = world_templates::CloudRow(world);
    Entity& crowd = world.Spawn(world_templates::Crowd(7));
    Entity& plane = world.Spawn(world_templates::Aeroplane(true));
    world.Step(1.0 / 60.0);
    EXPECT_EQ(row.Get<CloudManager>()->cloudList.size(), 10u);
    EXPECT_EQ(crowd.Get<CrowdSim>()->crowdAnim.size(), 7u);
    EXPECT_EQ(crowd.Get<CrowdSim>()->crowdMeshes.size(), 7u);
    // The true passed to Aeroplane asks for the blurred propeller, so exactly one of the two
    // propeller objects may be active.
    EXPECT_FALSE(plane.Get<Aeroplane>()->prop->activeSelf());
    EXPECT_TRUE(plane.Get<Aeroplane>()->propBlured->activeSelf());
}

}  // namespace
