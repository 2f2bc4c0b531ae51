#include <cmath>
#include <cstring>

#include <glm/gtc/quaternion.hpp>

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

// The drive direction asked for again after its racer turned (or after the
// tip itself did) is the one the turned axes give, bit for bit.
TEST_F(RaceTest, DriveDirectionFollowsEveryTurnOfTheRacerAndItsTip) {
    BallManager& bm = Racer({0.0f, 1.0f});
    kiln::Transform& racer = bm.transform();
    const auto expected = [&] {
        const glm::vec3 r = bm.ballTip->right();
        return glm::vec2(std::abs(r.x), r.y);
    };
    const auto same = [](glm::vec2 a, glm::vec2 b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    const glm::vec3 targets[] = {{-0.01f, -1.0f, 0.0f}, {0.3f, -1.0f, 0.0f}, {0.3f, -1.0f, 0.0f},
                                 {-2.0f, 0.5f, 0.0f},   {1.0f, 0.0f, 0.0f},  {0.0f, 1.0f, 0.0f}};
    for (const glm::vec3& at : targets) {
        SCOPED_TRACE(testing::Message() << at.x << ", " << at.y);
        racer.LookAt(racer.position() + at, glm::vec3(0, 1, 0));
        EXPECT_TRUE(same(bm.DriveDirection(), expected()));
        EXPECT_TRUE(same(bm.DriveDirection(), expected())) << "asked twice";
    }
    bm.ballTip->SetLocalRotation(glm::angleAxis(glm::radians(-60.0f), glm::vec3(0, 0, 1)));
    EXPECT_TRUE(same(bm.DriveDirection(), expected())) << "the tip turned on its own";
    // A tip hung below another node works its axis out every time.
    kiln::Entity& mount = world.Create("Mount", &racer);
    mount.transform().SetLocalRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 0, 1)));
    bm.ballTip->SetParent(&mount.transform(), false);
    EXPECT_TRUE(same(bm.DriveDirection(), expected()));
    mount.transform().SetLocalRotation(glm::angleAxis(glm::radians(50.0f), glm::vec3(0, 0, 1)));
    EXPECT_TRUE(same(bm.DriveDirection(), expected()));
}

}  // namespace
