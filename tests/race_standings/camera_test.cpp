/*
 * Drives the race camera in a small hand-built world with a player, a scene ball and a camera, and
 * checks where it comes to rest. Each test moves the player or the ball, runs time forward and
 * reads the camera's position and size. The cases cover following, a parent rig, the jolts after a
 * crash and the freeze while the selection menu is open.
 */
#include <gtest/gtest.h>

#include "core/world.h"
#include "race/camera_manager.h"
#include "race/world_graphics_manager.h"
#include "render/camera.h"

namespace {

// The race camera following a player whose scene ball the test moves.
struct RaceCamera : ::testing::Test {
    static constexpr double kFrame = 1.0 / 60.0;
    kiln::World world;
    // The entities are made by the world as the fixture is constructed, so the world has to stay
    // declared above them.
    kiln::Entity& player = world.Create("YOU");
    kiln::Entity& ball = world.Create("ball_player");
    kiln::Entity& cam = world.Create("Main Camera");
    kiln::Camera* camera = nullptr;
    CameraManager* manager = nullptr;

    void SetUp() override {
        world.Create("WorldGraphicsManager").Add<WorldGraphicsManager>().scene_ball = ball.weak();
        cam.transform().SetPosition({0.0f, 2.4f, -10.0f});
        camera = &cam.Add<kiln::Camera>();
        camera->orthographicSize = 4.0f;
        manager = &cam.Add<CameraManager>();
        manager->Player = player.weak();
    }
    void Settle() { world.RunFor(3.0, kFrame); }
};

TEST_F(RaceCamera, HeightAndSizeFollowTheBallsHeight) {
    struct Case {
        float ballY, camY, size;
    };
    // From ball height 3 to 10 the camera's y is 2.4 + 0.96 * (h - 3) and its size 4 + 0.8 * (h -
    // 3), held flat outside that range. At 6.5 this gives 2.4 + 3.36 = 5.76 and 4 + 2.8 = 6.8; 30
    // gives the same as 10.
    const Case cases[] = {{-2.0f, 2.4f, 4.0f}, {3.0f, 2.4f, 4.0f}, {6.5f, 5.76f, 6.8f}, {10.0f, 9.12f, 9.6f}, {30.0f, 9.12f, 9.6f}};
    for (const Case& c : cases) {
        player.transform().SetPosition({40.0f, c.ballY, 0.0f});
        ball.transform().SetPosition({40.0f, c.ballY, 0.0f});
        Settle();
        const glm::vec3 p = cam.transform().position();
        EXPECT_NEAR(p.x, 43.0f, 1e-4f) << c.ballY;
        EXPECT_NEAR(p.y, c.camY, 1e-3f) << c.ballY;
        EXPECT_FLOAT_EQ(p.z, -10.0f);
        EXPECT_NEAR(camera->orthographicSize, c.size, 1e-3f) << c.ballY;
    }
}

TEST_F(RaceCamera, OnARigHeightsCountFromTheRig) {
    kiln::Entity& rig = world.Create("CameraRig");
    rig.transform().SetPosition({0.0f, -4.0f, 0.0f});
    cam.transform().SetParent(&rig.transform(), false);
    ball.transform().SetPosition({0.0f, 2.5f, 0.0f});  // 6.5 above the rig
    Settle();
    EXPECT_NEAR(cam.transform().position().y, 5.76f - 4.0f, 1e-3f);
    EXPECT_NEAR(camera->orthographicSize, 6.8f, 1e-3f);
}

TEST_F(RaceCamera, ACrashJolts10TimesOverAQuarterSecondThenStaysStill) {
    Settle();
    const glm::vec3 rest = cam.transform().position();
    manager->Die();
    EXPECT_TRUE(manager->isDead);
    // Moved after the crash on purpose: a camera that still followed would leave the 0.1 radius
    // around its resting place.
    player.transform().SetPosition({80.0f, 8.0f, 0.0f});
    glm::vec3 last = rest;
    int jolts = 0;
    double lastJoltAt = 0.0;
    const double start = world.time().time;
    for (int i = 0; i < 120; ++i) {
        // Ten jolts in 0.25 s come 0.025 s apart. A step of 0.005 is a fifth of that, so two jolts
        // cannot merge into one, and 120 steps run to 0.6 s to catch any that come too late.
        world.Step(0.005);
        const glm::vec3 p = cam.transform().position();
        if (p != last) {
            ++jolts;
            lastJoltAt = world.time().time - start;
            // Measured from the resting place and not from the last position, so the jolts may not
            // add up to a drift.
            EXPECT_LE(glm::length(p - rest), 0.1f + 1e-5f);
        }
        last = p;
    }
    EXPECT_EQ(jolts, 10);
    EXPECT_NEAR(lastJoltAt, 0.25, 0.011);
}

TEST_F(RaceCamera, TheSelectionMenuFreezesTheCameraUntilItCloses) {
    Settle();
    const glm::vec3 before = cam.transform().position();
    manager->isOnSelectMenu = true;
    player.transform().SetPosition({20.0f, 10.0f, 0.0f});
    ball.transform().SetPosition({20.0f, 10.0f, 0.0f});
    Settle();
    // Exact equality: a frozen camera may not creep even slightly.
    EXPECT_EQ(cam.transform().position(), before);
    manager->isOnSelectMenu = false;
    Settle();
    EXPECT_NEAR(cam.transform().position().x, 23.0f, 1e-4f);
    EXPECT_NEAR(cam.transform().position().y, 9.12f, 1e-3f);
}

}  // namespace
