#include "race_fixture.h"

namespace {

// A racer that settles on a straight down-slope faces its contact point; its
// drive direction then runs along the surface, down the slope.
TEST_F(RaceTest, DriveDirectionRunsDownTheSlopeOnceTheRacerFacesItsContact) {
    for (float degrees : {8.0f, 20.0f, 35.0f}) {
        SCOPED_TRACE(testing::Message() << degrees << " degrees");
        kiln::Entity& slope = Slope(degrees);
        BallManager& bm = Racer({0.0f, 1.0f});
        Frames(1);
        bm.EnableMovement();
        ASSERT_TRUE(world.RunUntil([&] { return bm.isGround; }, 2.0, kFrame));
        Frames(3);
        const glm::vec2 D = bm.DriveDirection();
        const float a = glm::radians(degrees);
        EXPECT_NEAR(D.x, std::cos(a), 0.02f);
        EXPECT_NEAR(D.y, -std::sin(a), 0.02f);
        // The racer itself looks into the slope.
        const glm::vec3 f = bm.transform().forward();
        EXPECT_NEAR(f.x, -std::sin(a), 0.05f);
        EXPECT_NEAR(f.y, -std::cos(a), 0.05f);
        world.Destroy(slope);
        world.Destroy(bm.entity());
        Frames(1);
    }
}

TEST_F(RaceTest, LevelGroundDrivesStraightAhead) {
    kiln::Entity& floor = world.Create("floor");
    floor.transform().SetPosition({0.0f, -0.5f, 0.0f});
    floor.Add<kiln::BoxCollider>(glm::vec2(100.0f, 1.0f));
    BallManager& bm = Racer({0.0f, 0.6f});
    Frames(1);
    bm.EnableMovement();
    ASSERT_TRUE(world.RunUntil([&] { return bm.isGround; }, 2.0, kFrame));
    const glm::vec2 D = bm.DriveDirection();
    EXPECT_NEAR(D.x, 1.0f, 1e-3f);
    EXPECT_NEAR(D.y, 0.0f, 0.02f);
}

TEST_F(RaceTest, GroundFlagFollowsContactsAndTheVisibleBallStaysInThePlane) {
    Slope(20.0f);
    BallManager& bm = Racer({0.0f, 1.0f});
    Frames(1);
    bm.EnableMovement();
    ASSERT_TRUE(world.RunUntil([&] { return bm.isGround; }, 2.0, kFrame));
    Frames(5);
    // The ball graphic turns only about z although its racer faces the slope.
    const glm::vec3 ballForward = bm.BallObject->transform().forward();
    EXPECT_NEAR(ballForward.z, 1.0f, 1e-4f);
    bm.transform().SetPosition({0.0f, 20.0f, 0.0f});
    Frames(1);
    EXPECT_FALSE(bm.isGround);
}

}  // namespace
