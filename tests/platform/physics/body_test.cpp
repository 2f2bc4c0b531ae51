/*
 * Moves bodies and colliders through fixed physics steps and checks where they end up. Changes go
 * in through Body or the transform, steps carry them into the simulation, and results are read
 * back as velocities, positions or raycast hits. Apart from the last test, which builds a world
 * for each case, they share the fixture's helpers for making balls and floors and for stepping.
 */
#include <gtest/gtest.h>

#include "physics/physics_settings.h"
#include "physics_fixture.h"

namespace {

using kiln::Body;

// No step is taken: creating the physics world is enough to set the step length and make it
// findable from the world.
TEST_F(PhysicsTest, JoiningTheWorldSetsTheProjectStep) {
    EXPECT_FLOAT_EQ(world.time().fixedDeltaTime, kiln::physicsStepSeconds);
    EXPECT_EQ(kiln::PhysicsWorld::Of(world), &physics);
}

TEST_F(PhysicsTest, GravityScaleMultipliesWorldGravityPerBody) {
    physics.SetGravity({0.0f, -10.0f});
    kiln::Entity& normal = Ball({0, 0});
    kiln::Entity& heavy = Ball({5, 0}, 0.5f, {.gravityScale = 2.0f});
    kiln::Entity& floating = Ball({10, 0}, 0.5f, {.gravityScale = 0.0f});
    StepFrames(10);  // 0.2 s
    // Ten steps of 0.02 s make t = 0.2, so the expected speeds are -2 for scale 1 and -4 for scale
    // 2.
    const float t = 10 * kiln::physicsStepSeconds;
    EXPECT_NEAR(normal.Get<Body>()->velocity().y, -10.0f * t, 1e-3f);
    EXPECT_NEAR(heavy.Get<Body>()->velocity().y, -20.0f * t, 1e-3f);
    EXPECT_FLOAT_EQ(floating.Get<Body>()->velocity().y, 0.0f);
    // The transforms follow the bodies.
    EXPECT_LT(normal.transform().position().y, -0.1f);
    EXPECT_FLOAT_EQ(floating.transform().position().y, 0.0f);
}

TEST_F(PhysicsTest, UnsimulatedBodyStaysPutUntilSwitchedOn) {
    kiln::Entity& e = Ball({0, 3}, 0.5f, {.simulated = false});
    Body& b = *e.Get<Body>();
    b.AddForce({100.0f, 0.0f});
    StepFrames(20);
    // Compared exactly, because neither gravity nor the force may move an unsimulated body even
    // slightly.
    EXPECT_EQ(e.transform().position(), glm::vec3(0, 3, 0));
    b.SetSimulated(true);
    StepFrames(5);
    EXPECT_LT(e.transform().position().y, 3.0f);
}

TEST_F(PhysicsTest, ForceActsOnTheComingStepOnly) {
    physics.SetGravity({0.0f, 0.0f});
    kiln::Entity& e = Ball({0, 0}, 0.5f, {.mass = 2.0f});
    Body& b = *e.Get<Body>();
    EXPECT_FLOAT_EQ(b.mass(), 2.0f);
    b.AddForce({10.0f, 0.0f});  // a = 5 m/s², for one step
    EXPECT_EQ(b.pendingForce(), glm::vec2(10.0f, 0.0f));
    StepFrames(1);
    const float after = b.velocity().x;
    // One step of 0.02 s at 5 m/s² gives 0.1 m/s. Had the force stayed, the three steps that
    // follow would bring it to 0.4.
    EXPECT_NEAR(after, 5.0f * kiln::physicsStepSeconds, 1e-5f);
    EXPECT_EQ(b.pendingForce(), glm::vec2(0.0f));
    StepFrames(3);
    EXPECT_FLOAT_EQ(b.velocity().x, after);
    // Again, on a body that cannot move: forgotten after the step all the same.
    b.AddForce({10.0f, 0.0f});
    // A static body takes no acceleration, so this shows that the clearing does not depend on the
    // force having been used.
    b.SetType(kiln::BodyType::Static);
    StepFrames(1);
    EXPECT_EQ(b.pendingForce(), glm::vec2(0.0f));
}

TEST_F(PhysicsTest, VelocityWriteAndLinearDrag) {
    physics.SetGravity({0.0f, 0.0f});
    kiln::Entity& free = Ball({0, 0});
    kiln::Entity& dragged = Ball({0, 5}, 0.5f, {.linearDrag = 2.0f});
    free.Get<Body>()->SetVelocity({3.0f, 0.0f});
    dragged.Get<Body>()->SetVelocity({3.0f, 0.0f});
    StepFrames(10);
    EXPECT_FLOAT_EQ(free.Get<Body>()->velocity().x, 3.0f);
    // Drag 2 over 0.2 s leaves about e^-0.4 = 0.67 of the speed, which is under the bound of 0.75;
    // the free ball covers 3 * 0.2 = 0.6 units.
    EXPECT_LT(dragged.Get<Body>()->velocity().x, 3.0f * 0.75f);
    EXPECT_NEAR(free.transform().position().x, 3.0f * 10 * kiln::physicsStepSeconds, 1e-4f);
}

TEST_F(PhysicsTest, TeleportedTransformMovesItsBody) {
    kiln::Entity& e = Ball({0, 0});
    StepFrames(3);
    // The transform is written after the body has already moved. If the body's position won, x
    // would be back at 0 after the step.
    e.transform().SetPosition({20.0f, 7.0f, 0.0f});
    StepFrames(1);
    EXPECT_NEAR(e.Get<Body>()->position().x, 20.0f, 1e-4f);
    EXPECT_NEAR(e.transform().position().x, 20.0f, 1e-4f);
    EXPECT_LT(e.transform().position().y, 7.0f + 1e-4f);
    // The ball keeps falling from its new place, so y may end slightly below 7.
    EXPECT_GT(e.transform().position().y, 6.5f);
}

TEST_F(PhysicsTest, FrozenRotationKeepsTheGamesRotation) {
    Floor(0.0f);
    kiln::Entity& e = Ball({0, 0.6f}, 0.5f, {.freezeRotation = true});
    e.Get<Body>()->SetVelocity({4.0f, 0.0f});
    // A rotation in three dimensions, which the body's single angle cannot hold, so a step that
    // copied the angle back would destroy it.
    e.transform().LookAt(glm::vec3(0, -10, 0));
    const glm::quat facing = e.transform().rotation();
    StepFrames(10);
    const glm::quat now = e.transform().rotation();
    // The dot product of two unit quaternions is 1 when they are equal.
    EXPECT_NEAR(glm::dot(now, facing), 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(e.Get<Body>()->angle(), 0.0f);
}

TEST_F(PhysicsTest, FreeBodyRollsAndItsTransformTurns) {
    Floor(0.0f);
    kiln::Entity& e = Ball({0, 0.5f});
    e.Get<Body>()->SetVelocity({4.0f, 0.0f});
    // Half a second of contact: friction with the floor is what turns the ball.
    StepFrames(25);
    EXPECT_LT(e.transform().angleZ(), -5.0f);  // rolling right turns clockwise
}

TEST_F(PhysicsTest, DestroyedBodyLeavesTheSimulation) {
    Floor(0.0f);
    kiln::Entity& e = Ball({0, 0.5f});
    StepFrames(3);
    // Only the difference is checked, so it does not matter how the floor is counted.
    const int before = physics.bodyCount();
    world.Destroy(e);
    StepFrames(3);
    EXPECT_EQ(physics.bodyCount(), before - 1);
}

}  // namespace

// A collider without a body keeps what it derived from its transform while
// only its own turn changes (a spinning coin), and follows every move, turn
// or scale of its ancestors.
TEST_F(PhysicsTest, StaticColliderFollowsItsParentButNotItsOwnSpin) {
    kiln::Entity& group = world.Create("group");
    kiln::Entity& coin = world.Create("coin", &group.transform());
    coin.transform().SetLocalPosition({4.0f, 0.0f, 0.0f});
    coin.Add<kiln::BoxCollider>(glm::vec2(1.0f, 1.0f));
    // Gives the height of the first thing below y = 10 at this x. The ray ends at y = -10, so -100
    // cannot be mistaken for a hit.
    const auto topAt = [&](float x) {
        const kiln::RaycastHit hit = physics.Raycast({x, 10.0f}, {0.0f, -1.0f}, 20.0f);
        return hit ? hit.point.y : -100.0f;
    };
    StepFrames(1);
    ASSERT_NEAR(topAt(4.0f), 0.5f, 1e-4f);

    for (int i = 0; i < 5; ++i) {
        coin.transform().Rotate(glm::vec3(0, 1, 0), 10.0f);
        StepFrames(1);
    }
    EXPECT_NEAR(topAt(4.0f), 0.5f, 1e-4f);

    // The box is 1 high, so its top is at 4 + 0.5 = 4.5, and the ray at the old place must now
    // miss.
    group.transform().SetAngleZ(90.0f);  // the coin swings to (0, 4)
    StepFrames(1);
    EXPECT_NEAR(topAt(0.0f), 4.5f, 1e-4f);
    EXPECT_FLOAT_EQ(topAt(4.0f), -100.0f);

    group.transform().SetLocalScale(glm::vec3(2.0f));  // now at (0, 8), twice the size
    StepFrames(1);
    EXPECT_NEAR(topAt(0.0f), 9.0f, 1e-4f);
    // Doubling the scale puts the edge at x = 1; at the old size it would be at 0.5 and this ray
    // would miss.
    EXPECT_NEAR(topAt(0.9f), 9.0f, 1e-4f);
}

// A circle centred on its entity looks the same at any angle, so its spin
// is not pushed to its body; one set off its centre swings round with it.
TEST_F(PhysicsTest, TurnedCircleWithoutBodyIsWhereItsShapeIs) {
    struct Case {
        glm::vec2 offset;
        float hitXBefore, hitXAfter;  // where the circle's top is hit
    };
    // Eighteen turns of 10 degrees make 180, which carries an offset of (2, 0) to (-2, 0) and
    // leaves a centred circle where it was.
    const Case cases[] = {{{0.0f, 0.0f}, 0.0f, 0.0f}, {{2.0f, 0.0f}, 2.0f, -2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset.x);
        kiln::World w;
        kiln::PhysicsWorld p(w);
        kiln::Entity& coin = w.Create("coin");
        coin.Add<kiln::CircleCollider>(0.5f, kiln::ColliderSettings{.offset = c.offset});
        const auto topAt = [&](float x) {
            const kiln::RaycastHit hit = p.Raycast({x, 10.0f}, {0.0f, -1.0f}, 20.0f);
            return hit ? hit.point.y : -100.0f;
        };
        w.Step(w.time().fixedDeltaTime);
        EXPECT_NEAR(topAt(c.hitXBefore), 0.5f, 1e-4f);
        for (int i = 1; i <= 18; ++i) {
            coin.transform().SetAngleZ(10.0f * static_cast<float>(i));
            // Stepping after each turn makes the collider follow many small changes instead of one
            // jump.
            w.Step(w.time().fixedDeltaTime);
        }
        EXPECT_NEAR(topAt(c.hitXAfter), 0.5f, 1e-4f);
        // With a centred circle both places are the same, so there is no old place that should be
        // empty.
        if (c.hitXAfter != c.hitXBefore) {
            EXPECT_FLOAT_EQ(topAt(c.hitXBefore), -100.0f);
        }
    }
}
