/*
 * Checks one racer's motion rules by setting its state by hand and calling OnPhysicsStep directly.
 * Running prepares a racer that is allowed to move in a world without gravity; a test then sets
 * input, contact and velocity, takes a step, and reads the gravity scale, force, velocity or speed
 * cap left behind. The tables at the top of the larger tests hold one state per row. A few tests
 * run whole frames instead, for the start of movement, the speed lines and the race gravity.
 */
#include "race/current_ball_graphic.h"
#include "race_fixture.h"

namespace {

// A running racer held at height y with the given input and contact state,
// stepped by hand so that one motion step can be read off its body.
class MotionTest : public RaceTest {
protected:
    // Gravity is zeroed twice because the racer's first frame sets the race gravity again. Without
    // the second call, frames run later would pull on the racer.
    BallManager& Running(float y) {
        physics.SetGravity({0.0f, 0.0f});
        BallManager& bm = Racer({0.0f, y});
        Frames(1);  // first frame
        bm.EnableMovement();
        physics.SetGravity({0.0f, 0.0f});
        return bm;
    }
};

// The slope and the held touch would both set the racer moving, so standing still for 60 frames
// can only come from the missing EnableMovement. Input is still read during the wait.
TEST_F(MotionTest, RacerWaitsForEnableMovementWhateverTheInput) {
    Slope(20.0f);
    BallManager& bm = Racer({0.0f, 2.0f});
    touch.held = true;
    Frames(60);
    EXPECT_EQ(bm.transform().position(), glm::vec3(0.0f, 2.0f, 0.0f));
    EXPECT_TRUE(bm.InputEnabled);
    bm.EnableMovement();
    Frames(30);
    EXPECT_GT(bm.transform().position().x, 0.5f);
}

// The first four values are the state before the step; the last two are what the step must leave
// on the body.
struct ForceCase {
    bool touch, ground;
    float y, vy;
    float gravityScale;
    float forceAlongD;  // multiple of D
};

TEST_F(MotionTest, InputAndContactChooseGravityScaleAndForce) {
    const ForceCase cases[] = {
        {true, true, 1.0f, 0.0f, 5.0f, 50.0f},    // acceleration before race start
        {true, false, 5.0f, 0.0f, 4.0f, -1.5f},   // high: eased scale, push against D
        {true, false, 3.0f, 0.0f, 5.0f, 0.0f},    // low: dive
        {false, true, 1.0f, 0.0f, 1.5f, 38.5f},   // 8.5 + 30, scale 1.5 at the end
        {false, false, 5.0f, 3.0f, 0.5f, -0.4f},  // rising: GravityModifier
        {false, false, 5.0f, -15.0f, 1.5f, -0.4f},  // falling at 15: 0.5 + 1
    };
    for (const ForceCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "touch " << c.touch << " ground " << c.ground << " y " << c.y << " vy " << c.vy);
        BallManager& bm = Running(c.y);
        bm.InputEnabled = c.touch;
        bm.isGround = c.ground;
        bm.rigid->SetVelocity({5.0f, c.vy});
        // Forces add up on the body until the physics uses them, so only the difference across the
        // call belongs to this step.
        const glm::vec2 before = bm.rigid->pendingForce();
        bm.OnPhysicsStep();
        EXPECT_FLOAT_EQ(bm.rigid->gravityScale(), c.gravityScale);
        const glm::vec2 f = bm.rigid->pendingForce() - before;
        const glm::vec2 D = bm.DriveDirection();
        EXPECT_NEAR(f.x, c.forceAlongD * D.x, 1e-3f);
        EXPECT_NEAR(f.y, c.forceAlongD * D.y, 1e-3f);
        // Every row makes its own racer, so the old one is removed and a frame is run before the
        // next appears.
        world.Destroy(bm.entity());
        Frames(1);
    }
}

// Height 6 is in the high range, where touch eases the scale. Without touch there is no easing:
// the next step sets it straight to 4.
TEST_F(MotionTest, TouchEasesTheGravityScaleTowardsTheTappedScale) {
    BallManager& bm = Running(6.0f);
    bm.CurrentGravityScale = 1.0f;
    bm.InputEnabled = true;
    bm.OnPhysicsStep();
    // 1 + (4 - 1) × 3 × 0.02
    EXPECT_NEAR(bm.CurrentGravityScale, 1.18f, 1e-5f);
    bm.InputEnabled = false;
    bm.OnPhysicsStep();
    EXPECT_FLOAT_EQ(bm.CurrentGravityScale, 4.0f);
}

// Velocity before and after one step. Touching in the air allows down to -20 and -30; the other
// states stop at -1 and -13. The upper limits are 10 and 13 throughout.
struct LimitCase {
    bool touch, ground;
    glm::vec2 in, out;
};

TEST_F(MotionTest, VelocityLimitsByState) {
    const LimitCase cases[] = {
        {true, false, {-25.0f, -35.0f}, {-20.0f, -30.0f}},  // touching in the air
        {true, false, {15.0f, 20.0f}, {10.0f, 13.0f}},
        {true, true, {-5.0f, -20.0f}, {-1.0f, -13.0f}},
        {false, false, {-5.0f, -20.0f}, {-1.0f, -13.0f}},
        {false, true, {12.0f, 14.0f}, {10.0f, 13.0f}},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "touch " << c.touch << " ground " << c.ground);
        BallManager& bm = Running(6.0f);
        bm.InputEnabled = c.touch;
        bm.isGround = c.ground;
        bm.rigid->SetVelocity(c.in);
        bm.OnPhysicsStep();
        EXPECT_EQ(bm.rigid->velocity(), c.out);
        // The saved speed is taken after the limits: for (10, 13) it is about 16.4, not the 25 of
        // the incoming (15, 20).
        EXPECT_FLOAT_EQ(bm.savedMagnitude, glm::length(c.out));
        world.Destroy(bm.entity());
        Frames(1);
    }
}

// Each step adds 6 / 1.75, about 3.43, so three steps lift the cap from 10 to about 20.29.
// Dropping the bonus stops the growth but takes nothing back.
TEST_F(MotionTest, HeldBonusRaisesTheSpeedCapEveryStepAndItStaysRaised) {
    BallManager& bm = Running(6.0f);
    bm.rigid->SetVelocity({8.0f, 0.0f});
    bm.landingBonus = 6;
    for (int i = 0; i < 3; ++i) bm.OnPhysicsStep();
    EXPECT_NEAR(bm.maxXVelocity, 10.0f + 3 * 6.0f / 1.75f, 1e-4f);
    bm.landingBonus = 0;
    bm.OnPhysicsStep();
    EXPECT_NEAR(bm.maxXVelocity, 10.0f + 3 * 6.0f / 1.75f, 1e-4f);
}

// Speed 4.4 is low enough to lose the bonus within one step. The cap still gains 2 / 1.75 and ends
// near 11.14, so the order inside the step matters.
TEST_F(MotionTest, SlowSpeedClearsTheBonusAndTheSpecialGraphic) {
    BallManager& bm = Running(6.0f);
    ASSERT_NE(bm.ballGraphic, nullptr);
    bm.ballGraphic->ActivateSpecial();
    kiln::Entity* fire = bm.ballGraphic->specialFireParticle.get();
    ASSERT_TRUE(fire->activeSelf());
    bm.landingBonus = 2;
    bm.rigid->SetVelocity({4.4f, 0.0f});
    bm.OnPhysicsStep();
    EXPECT_EQ(bm.landingBonus, 0);
    EXPECT_FALSE(fire->activeSelf());
    // The cap grew once, before the loss.
    EXPECT_NEAR(bm.maxXVelocity, 10.0f + 2.0f / 1.75f, 1e-4f);
}

// The limit is strict: 8.01 shows the lines and exactly 8 hides them.
TEST_F(MotionTest, SpeedLinesShowAboveEightOnly) {
    BallManager& bm = Racer({0.0f, 8.01f});
    Frames(2);
    EXPECT_TRUE(bm.HighSpeed->activeSelf());
    bm.transform().SetPosition({0.0f, 8.0f, 0.0f});
    Frames(1);
    EXPECT_FALSE(bm.HighSpeed->activeSelf());
}

TEST_F(MotionTest, StartSpeedsAndNames) {
    BallManager& player = Racer({0.0f, 0.0f});
    BallManager& rival = Racer({0.0f, 0.0f}, BallType::AI, "rival");
    player.IncreaseXSpeed(12);
    EXPECT_FLOAT_EQ(player.maxYvel, 12.0f);
    EXPECT_FLOAT_EQ(player.acceleration, 38.0f);
    rival.SetBaseSpeeds(31);
    EXPECT_FLOAT_EQ(rival.maxYvel, 31.0f);
    EXPECT_FLOAT_EQ(rival.acceleration, 102.5f);
    // The player's entity is called YOU whatever name is passed; only the rival takes the given
    // one.
    player.SetName("LUKE");
    rival.SetName("LUKE");
    EXPECT_EQ(player.entity().name(), "YOU");
    EXPECT_EQ(rival.entity().name(), "LUKE");
}

TEST_F(MotionTest, FirstFrameSetsTheRaceGravity) {
    Racer({0.0f, 0.0f});
    Frames(1);
    EXPECT_EQ(physics.gravity(), glm::vec2(0.0f, -7.5f));
}

}  // namespace
