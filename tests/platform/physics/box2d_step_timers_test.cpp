// Box2D's step profile no longer reads the clock, and the steps are the same.
#include "physics/box2d_step_timers.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

namespace {

// What one run leaves behind, compared bit for bit between two runs.
struct Outcome {
    b2Vec2 position;
    float angle = 0.0f;
    float profiled = 0.0f;  // milliseconds summed over the steps
};

// A ball rolling down a slope for two seconds.
Outcome Roll() {
    b2World world(b2Vec2(0.0f, -9.81f));
    b2BodyDef groundDef;
    b2Body* ground = world.CreateBody(&groundDef);
    b2EdgeShape slope;
    // The slope drops 15 over a width of 40, so below the start at x = -15 its surface is at
    // 8.125; the ball falls from 12 first and then rolls.
    slope.SetTwoSided(b2Vec2(-20.0f, 10.0f), b2Vec2(20.0f, -5.0f));
    ground->CreateFixture(&slope, 0.0f);
    b2BodyDef ballDef;
    ballDef.type = b2_dynamicBody;
    ballDef.position.Set(-15.0f, 12.0f);
    b2Body* ball = world.CreateBody(&ballDef);
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    ball->CreateFixture(&circle, 1.0f);
    Outcome out;
    for (int i = 0; i < 120; ++i) {
        world.Step(1.0f / 60.0f, 8, 3);
        // GetProfile describes the latest step only, so it is added up inside the loop.
        out.profiled += world.GetProfile().step + world.GetProfile().solve + world.GetProfile().collide;
    }
    out.position = ball->GetPosition();
    out.angle = ball->GetAngle();
    return out;
}

TEST(Box2dStepTimers, ProfileReadsZeroAndTheStepsAreUnchanged) {
    // This run has to come before the timers are silenced, as it is the reference for the run
    // after.
    const Outcome before = Roll();
#if defined(__linux__) && defined(__x86_64__)
    ASSERT_TRUE(kiln::SilenceBox2dStepTimers());
#else
    GTEST_SKIP() << "only redirected on x86-64 Linux";
#endif
    EXPECT_TRUE(kiln::SilenceBox2dStepTimers()) << "a second call keeps it so";
    const Outcome after = Roll();
    // Exactly zero, as a single timer that still read the clock could leave a remainder in the
    // sum.
    EXPECT_EQ(after.profiled, 0.0f);
    EXPECT_EQ(after.position.x, before.position.x);
    EXPECT_EQ(after.position.y, before.position.y);
    EXPECT_EQ(after.angle, before.angle);
}

}  // namespace
