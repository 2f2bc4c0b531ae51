#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace {

using kiln::Body;
using kiln::Entity;

constexpr kiln::BodySettings kFloating{.gravityScale = 0.0f};

// The top of whatever a ray straight down at x meets, or -100.
float TopAt(const kiln::PhysicsWorld& physics, float x) {
    const kiln::RaycastHit hit = physics.Raycast({x, 10.0f}, {0.0f, -1.0f}, 20.0f);
    return hit ? hit.point.y : -100.0f;
}

// A move of an ancestor between steps reaches the simulation like the
// entity's own move: a body on a child, a collider on a child of a body.
TEST_F(PhysicsTest, MovesOfAnAncestorReachTheSimulation) {
    Entity& group = world.Create("group");
    Entity& ball = world.Create("ball", &group.transform());
    ball.Add<Body>(kFloating);
    ball.Add<kiln::CircleCollider>(0.5f);

    Entity& carrier = world.Create("carrier");
    carrier.transform().SetPosition({0.0f, -5.0f, 0.0f});
    carrier.Add<Body>(kFloating);
    Entity& plate = world.Create("plate", &carrier.transform());
    plate.transform().SetLocalPosition({4.0f, 0.0f, 0.0f});
    plate.Add<kiln::BoxCollider>(glm::vec2(1.0f, 1.0f));
    StepFrames(2);
    ASSERT_NEAR(TopAt(physics, 4.0f), -4.5f, 1e-4f);

    group.transform().SetPosition({10.0f, 3.0f, 0.0f});
    carrier.transform().SetPosition({20.0f, -5.0f, 0.0f});
    StepFrames(1);
    EXPECT_NEAR(ball.Get<Body>()->position().x, 10.0f, 1e-4f);
    EXPECT_NEAR(ball.Get<Body>()->position().y, 3.0f, 1e-4f);
    EXPECT_NEAR(TopAt(physics, 24.0f), -4.5f, 1e-4f);
    EXPECT_FLOAT_EQ(TopAt(physics, 4.0f), -100.0f);

    // The plate moved on its body: its fixture is rebuilt where it now sits.
    plate.transform().SetLocalPosition({-4.0f, 0.0f, 0.0f});
    StepFrames(1);
    EXPECT_NEAR(TopAt(physics, 16.0f), -4.5f, 1e-4f);
    EXPECT_FLOAT_EQ(TopAt(physics, 24.0f), -100.0f);
}

// Every collider of an entity follows its move, not only the first one
// looked at: on their own static bodies, and on a child of a body.
TEST_F(PhysicsTest, EveryColliderOfAMovedEntityFollows) {
    Entity& pair = world.Create("pair");
    pair.Add<kiln::BoxCollider>(glm::vec2(1.0f, 1.0f));
    pair.Add<kiln::BoxCollider>(glm::vec2(1.0f, 1.0f), kiln::ColliderSettings{.offset = {4.0f, 0.0f}});
    Entity& carrier = world.Create("carrier");
    carrier.transform().SetPosition({0.0f, -5.0f, 0.0f});
    carrier.Add<Body>(kFloating);
    Entity& plates = world.Create("plates", &carrier.transform());
    plates.Add<kiln::BoxCollider>(glm::vec2(1.0f, 1.0f));
    plates.Add<kiln::BoxCollider>(glm::vec2(1.0f, 1.0f), kiln::ColliderSettings{.offset = {4.0f, 0.0f}});
    StepFrames(1);
    ASSERT_NEAR(TopAt(physics, 4.0f), 0.5f, 1e-4f);

    pair.transform().SetPosition({20.0f, 0.0f, 0.0f});
    plates.transform().SetLocalPosition({40.0f, 0.0f, 0.0f});
    StepFrames(1);
    for (const float x : {20.0f, 24.0f}) EXPECT_NEAR(TopAt(physics, x), 0.5f, 1e-4f) << x;
    for (const float x : {40.0f, 44.0f}) EXPECT_NEAR(TopAt(physics, x), -4.5f, 1e-4f) << x;
    for (const float x : {0.0f, 4.0f}) EXPECT_FLOAT_EQ(TopAt(physics, x), -100.0f) << x;
}

// A turn by game code between steps reaches a free body and is nothing to
// a frozen one, and a teleport after it still arrives (the turn raised the
// change flag already). Both bodies are switched off, so that no write-back
// of their pose clears the flag in between.
TEST_F(PhysicsTest, TurnsThenTeleportsReachTheirBodies) {
    struct Case {
        bool freezeRotation;
        float angleAfterTurn;  // radians
    };
    const Case cases[] = {{false, glm::radians(30.0f)}, {true, 0.0f}};
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.freezeRotation ? "frozen" : "free");
        x += 10.0f;
        Entity& e = Ball({x, 0.0f}, 0.5f, {.gravityScale = 0.0f, .freezeRotation = c.freezeRotation, .simulated = false});
        Body& b = *e.Get<Body>();
        StepFrames(1);
        e.transform().SetAngleZ(30.0f);
        StepFrames(1);
        EXPECT_NEAR(b.angle(), c.angleAfterTurn, 1e-4f);
        e.transform().SetAngleZ(60.0f);
        e.transform().SetPosition({x + 3.0f, 1.0f, 0.0f});
        StepFrames(1);
        EXPECT_NEAR(b.position().x, x + 3.0f, 1e-4f);
        EXPECT_NEAR(b.position().y, 1.0f, 1e-4f);
        EXPECT_NEAR(b.angle(), c.freezeRotation ? 0.0f : glm::radians(60.0f), 1e-4f);
    }
}

// A round collider on its own that spins (a coin) is nothing to the
// simulation, however many frames it turns; a move after the spin still
// arrives, and so does a spin off its centre.
TEST_F(PhysicsTest, SpinningRoundCollidersStayPutUntilMoved) {
    Entity& coin = world.Create("coin");
    coin.Add<kiln::CircleCollider>(0.5f);
    Entity& offset = world.Create("offset");
    offset.transform().SetPosition({20.0f, 0.0f, 0.0f});
    offset.Add<kiln::CircleCollider>(0.5f, kiln::ColliderSettings{.offset = {4.0f, 0.0f}});
    StepFrames(1);
    for (int i = 1; i <= 10; ++i) {
        coin.transform().SetLocalRotation(glm::angleAxis(glm::radians(17.0f * static_cast<float>(i)), glm::vec3(0, 1, 0)));
        StepFrames(1);
        ASSERT_NEAR(TopAt(physics, 0.0f), 0.5f, 1e-4f) << i;
    }
    coin.transform().SetPosition({8.0f, 1.0f, 0.0f});
    StepFrames(1);
    EXPECT_NEAR(TopAt(physics, 8.0f), 1.5f, 1e-4f);
    EXPECT_FLOAT_EQ(TopAt(physics, 0.0f), -100.0f);

    ASSERT_NEAR(TopAt(physics, 24.0f), 0.5f, 1e-4f);
    offset.transform().SetAngleZ(180.0f);
    StepFrames(1);
    EXPECT_NEAR(TopAt(physics, 16.0f), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(TopAt(physics, 24.0f), -100.0f);
}

// A move made while the body or collider was switched off is where it
// stands once switched on again, in whichever way it was switched.
TEST_F(PhysicsTest, MovesWhileSwitchedOffHoldOnceSwitchedOn) {
    struct Case {
        const char* name;
        bool withBody;
        std::function<void(Entity&, bool)> switchTo;
    };
    const Case cases[] = {
        {"body disabled", true, [](Entity& e, bool on) { e.Get<Body>()->SetEnabled(on); }},
        {"entity inactive", true, [](Entity& e, bool on) { e.SetActive(on); }},
        {"lone collider disabled", false, [](Entity& e, bool on) { e.Get<kiln::Collider>()->SetEnabled(on); }},
        {"lone collider's entity inactive", false, [](Entity& e, bool on) { e.SetActive(on); }},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        x += 10.0f;
        Entity& e = world.Create(c.name);
        e.transform().SetPosition({x, 0.0f, 0.0f});
        if (c.withBody) e.Add<Body>(kFloating);
        e.Add<kiln::BoxCollider>(glm::vec2(1.0f, 1.0f));
        StepFrames(2);
        ASSERT_NEAR(TopAt(physics, x), 0.5f, 1e-4f);

        c.switchTo(e, false);
        StepFrames(1);
        e.transform().SetPosition({x + 3.0f, 0.0f, 0.0f});
        StepFrames(2);
        c.switchTo(e, true);
        StepFrames(1);
        EXPECT_NEAR(TopAt(physics, x + 3.0f), 0.5f, 1e-4f);
        EXPECT_FLOAT_EQ(TopAt(physics, x), -100.0f);
        if (c.withBody) {
            EXPECT_NEAR(e.Get<Body>()->position().x, x + 3.0f, 1e-4f);
        }
    }
}

// Moves its entity after the frame's physics step and has part of it
// removed in the same frame, so the removal comes while the move waits for
// the next step.
class MoveThenRemove : public kiln::Component {
public:
    std::function<void(Entity&)> remove;
    void OnFrame() override {
        if (done_) return;
        done_ = true;
        entity().transform().SetPosition(entity().transform().position() + glm::vec3(5.0f, 0.0f, 0.0f));
        remove(entity());
    }

private:
    bool done_ = false;
};

TEST_F(PhysicsTest, RemovedWhileAMoveIsPending) {
    struct Case {
        const char* name;
        bool capMoves;  // else the ball
        std::function<void(Entity&)> remove;
        int bodiesGone;
    };
    const Case cases[] = {
        {"entity", false, [](Entity& e) { e.world().Destroy(e); }, 1},
        {"body", false, [](Entity& e) { e.world().Destroy(*e.Get<Body>()); }, 1},
        {"collider", false, [](Entity& e) { e.world().Destroy(*e.Get<kiln::Collider>()); }, 0},
        {"the body a moved child collider is on", true,
         [](Entity& e) { e.world().Destroy(*e.transform().parent()->entity().Get<Body>()); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A ball with its own body inside a holder with another, and a cap
        // on the ball's body as a child collider.
        Entity& holder = world.Create("holder");
        holder.Add<Body>(kFloating);
        Entity& ball = world.Create("ball", &holder.transform());
        ball.Add<Body>(kFloating);
        ball.Add<kiln::CircleCollider>(0.5f);
        Entity& cap = world.Create("cap", &ball.transform());
        cap.Add<kiln::BoxCollider>(glm::vec2(0.2f, 0.2f));
        StepFrames(2);
        const int before = physics.bodyCount();
        (c.capMoves ? cap : ball).Add<MoveThenRemove>().remove = c.remove;
        StepFrames(2);
        EXPECT_EQ(physics.bodyCount(), before - c.bodiesGone);
        // What is left still moves with its transform.
        holder.transform().SetPosition({-20.0f, 0.0f, 0.0f});
        StepFrames(2);
        EXPECT_NEAR(holder.Get<Body>()->position().x, -20.0f, 1e-4f);
        world.Destroy(holder);
        StepFrames(1);
    }
}

// The physics service may go before the world, moves still waiting.
TEST(PhysicsLifetime, ServiceGoesFirstWithMovesPending) {
    kiln::World world;
    auto physics = std::make_unique<kiln::PhysicsWorld>(world);
    Entity& ball = world.Create("ball");
    ball.Add<Body>(kFloating);
    ball.Add<kiln::CircleCollider>(0.5f);
    world.Step(world.time().fixedDeltaTime);
    ball.transform().SetPosition({3.0f, 0.0f, 0.0f});
    physics.reset();
    ball.transform().SetPosition({6.0f, 0.0f, 0.0f});
    world.Step(1.0 / 60.0);
    EXPECT_EQ(ball.Get<Body>()->handleIfCreated(), nullptr);
    world.Destroy(ball);
    world.Step(1.0 / 60.0);
}

}  // namespace
