#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "physics/physics_settings.h"
#include "physics_fixture.h"

namespace {

using kiln::Body;

// A dune surface from x = 0 to 20: a smooth bump, listed right to left so
// that it collides with what comes from above.
std::vector<glm::vec2> DuneSurface() {
    std::vector<glm::vec2> pts;
    for (int i = 40; i >= 0; --i) {
        const float x = i * 0.5f;
        pts.push_back({x, 1.0f + std::cos(x / 20.0f * 6.2831853f) * 0.8f});
    }
    return pts;
}

class ChainTest : public PhysicsTest {
protected:
    kiln::Entity& Dune(float yScale = 1.0f) {
        kiln::Entity& e = world.Create("dune");
        e.transform().SetLocalScale({1.0f, yScale, 1.0f});
        e.Add<kiln::ChainCollider>(DuneSurface());
        return e;
    }
};

TEST_F(ChainTest, FastFallingRacerDoesNotPassThroughADune) {
    physics.SetGravity({0.0f, -7.5f});
    Dune(2.0f);
    // Racer-sized balls dropped at increasing speeds onto slopes and the trough.
    struct Case {
        float x, speed;
    };
    const Case cases[] = {{5.0f, -20.0f}, {10.0f, -40.0f}, {14.0f, -60.0f}, {10.0f, -90.0f}};
    std::vector<kiln::Entity*> balls;
    for (const Case& c : cases) {
        kiln::Entity& b = Ball({c.x, 12.0f}, 0.4f, {.gravityScale = 5.0f, .freezeRotation = true});
        b.Get<Body>()->SetVelocity({2.0f, c.speed});
        balls.push_back(&b);
    }
    StepFrames(100);
    for (size_t i = 0; i < balls.size(); ++i) {
        const glm::vec3 p = balls[i]->transform().position();
        // The lowest surface point is 2 × (1 − 0.8) = 0.4 m.
        EXPECT_GT(p.y, 0.4f) << "case " << i << " fell through at x = " << p.x;
    }
}

TEST_F(ChainTest, ChainCollidesOnlyFromItsWindingSide) {
    physics.SetGravity({0.0f, 0.0f});
    Dune();
    kiln::Entity& below = Ball({10.0f, -3.0f}, 0.3f);
    below.Get<Body>()->SetVelocity({0.0f, 10.0f});
    StepFrames(60);
    EXPECT_GT(below.transform().position().y, 3.0f);  // passed up through the surface
}

TEST_F(ChainTest, ChainFollowsTheHillHeightScale) {
    physics.SetGravity({0.0f, -10.0f});
    Dune(3.0f);
    kiln::Entity& ball = Ball({0.2f, 12.0f}, 0.5f, {.freezeRotation = true});
    StepFrames(3);
    const auto* chain = world.FindByName("dune")->Get<kiln::ChainCollider>();
    ASSERT_FALSE(chain->builtPoints().empty());
    // The left edge (last point, listed right to left) rises to 3 × 1.8.
    EXPECT_NEAR(chain->builtPoints().back().y, 5.4f, 1e-4f);
    (void)ball;
}

TEST_F(ChainTest, EdgesShorterThanFiveMillimetresAreMerged) {
    kiln::Entity& e = world.Create("chain");
    e.Add<kiln::ChainCollider>(std::vector<glm::vec2>{{4, 0}, {3, 0}, {2.998f, 0}, {2, 0}, {2, 0.001f}, {0, 0}});
    const auto& built = e.Get<kiln::ChainCollider>()->builtPoints();
    ASSERT_EQ(built.size(), 4u);
    for (size_t i = 1; i < built.size(); ++i) EXPECT_GT(glm::length(built[i] - built[i - 1]), 0.005f);
}

TEST_F(ChainTest, MirroredScaleKeepsTheCollidingSideUp) {
    physics.SetGravity({0.0f, -10.0f});
    kiln::Entity& e = Dune();
    e.transform().SetLocalScale({-1.0f, 1.0f, 1.0f});  // the dune now spans x = -20 .. 0
    kiln::Entity& ball = Ball({-10.0f, 6.0f}, 0.4f, {.freezeRotation = true});
    StepFrames(80);
    EXPECT_GT(ball.transform().position().y, 0.2f);
}

}  // namespace

namespace {

class ChainRayTest : public ChainTest {};

// Rays straight down through the exact vertices of a dune placed far along
// the track, from several heights: every one must find the surface.
TEST_F(ChainRayTest, RaysThroughSharedVerticesFindTheSurface) {
    for (float offset : {0.0f, 96.0f, 173.5f, 431.0f}) {
        kiln::Entity& dune = Dune(3.7f);
        dune.transform().SetPosition({offset, 0.3f, 0.0f});
        StepFrames(1);
        int misses = 0;
        for (int i = 0; i <= 40; ++i) {
            for (float fromY : {30.0f, 50.0f, 77.7f}) {
                const kiln::RaycastHit hit = physics.Raycast({offset + i * 0.5f, fromY}, {0.0f, -1.0f}, 1000.0f);
                if (!hit.collider) ++misses;
            }
        }
        EXPECT_EQ(misses, 0) << "dune at x = " << offset;
        world.Destroy(dune);
        StepFrames(1);
    }
}

}  // namespace
