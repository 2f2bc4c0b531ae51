/*
 * Checks a camera rig that eases towards a target, and a debug panel whose sliders tune it.
 * CameraDebug and CameraFollow hold weak references to each other: at start-up the follow takes
 * its offset from the panel, and later slider changes reach it through UpdateRotations() and
 * UpdatePositions(). Stepping the world then moves the rig and turns the camera beneath it. The
 * last test needs no scene and checks that Euler angles survive the trip through a quaternion.
 */
#include <string>

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "core/world.h"
#include "race/camera_debug.h"
#include "race/camera_follow.h"
#include "ui/slider.h"
#include "ui/text.h"

namespace {

using kiln::Entity;
using kiln::World;

struct CameraRig : ::testing::Test {
    World world;
    Entity* target = nullptr;
    Entity* rig = nullptr;
    Entity* cam = nullptr;
    CameraFollow* follow = nullptr;
    CameraDebug* debug = nullptr;
    // Sliders and texts share one index order: 0 and 1 are the X and Y angles, 2 to 4 the x, y and
    // z of the offset.
    kiln::Slider* sliders[5] = {};
    kiln::Text* texts[5] = {};

    void SetUp() override {
        target = &world.Create("YOU");
        target->transform().SetPosition({10.0f, 2.0f, 0.0f});
        Entity& panel = world.Create("CameraDebugPanel");
        for (int i = 0; i < 5; ++i) {
            Entity& s = world.Create("Slider", &panel.transform());
            sliders[i] = &s.Add<kiln::Slider>();
            // The range has to hold both the angles and the offsets used here, from -45 up to 30.
            sliders[i]->minValue = -90.0f;
            sliders[i]->maxValue = 90.0f;
            texts[i] = &world.Create("Value", &s.transform()).Add<kiln::Text>();
        }
        debug = &panel.Add<CameraDebug>();
        debug->X = sliders[0]->weak<kiln::Slider>();
        debug->Y = sliders[1]->weak<kiln::Slider>();
        debug->pX = sliders[2]->weak<kiln::Slider>();
        debug->pY = sliders[3]->weak<kiln::Slider>();
        debug->pZ = sliders[4]->weak<kiln::Slider>();
        debug->XVal = texts[0]->weak<kiln::Text>();
        debug->YVal = texts[1]->weak<kiln::Text>();
        debug->pXVal = texts[2]->weak<kiln::Text>();
        debug->pYVal = texts[3]->weak<kiln::Text>();
        debug->pZVal = texts[4]->weak<kiln::Text>();
        debug->currentEulerAngles = {15.0f, 30.0f, 0.0f};
        debug->currentOffset = {0.0f, -2.5f, 12.0f};

        // Both references are set before EndBuild(), because the first test expects the offset and
        // the slider values to be in place without a single step.
        world.BeginBuild();
        rig = &world.Create("Rig");
        cam = &world.Create("Camera", &rig->transform());
        // A pitch of 10 differs from the panel's 15, so the two possible sources of a start
        // rotation can be told apart.
        cam->transform().SetRotation(RotationFromEuler({10.0f, 0.0f, 0.0f}));
        follow = &rig->Add<CameraFollow>();
        follow->PlayerTarget = target->weak();
        follow->CD = debug->weak<CameraDebug>();
        debug->CF = follow->weak<CameraFollow>();
        world.EndBuild();
    }
};

TEST_F(CameraRig, StartsFromThePanelsOffsetAndTheCamerasRotation) {
    EXPECT_TRUE(debug->Init);
    EXPECT_EQ(follow->targetOffset, debug->currentOffset);
    EXPECT_FLOAT_EQ(sliders[0]->value(), 15.0f);
    EXPECT_FLOAT_EQ(sliders[3]->value(), -2.5f);
    EXPECT_EQ(texts[1]->text(), "30");
    EXPECT_EQ(texts[3]->text(), "-2.5");
    // The dot product of two unit quaternions is 1 when they are equal, which compares the
    // rotations without going through angles.
    EXPECT_NEAR(glm::dot(follow->targetRotation, cam->transform().rotation()), 1.0f, 1e-5f);
    EXPECT_EQ(follow->Camera.get(), cam);
}

TEST_F(CameraRig, EasesTowardsTheTargetMinusTheOffset) {
    // With the target at (10, 2, 0) and the offset (0, -2.5, 12) the goal is (10, 4.5, -12), and
    // the rig sets out from the origin.
    const glm::vec3 goal = target->transform().position() - follow->targetOffset;
    world.Step(0.05);  // factor 0.05 x 10 = one half of the way
    EXPECT_NEAR(glm::distance(rig->transform().position(), goal * 0.5f), 0.0f, 1e-4f);
    // Steps of 0.02 cover a fifth of the remaining way each, so after 150 of them what is left is
    // far below the tolerance.
    world.RunFor(3.0, 0.02);
    EXPECT_NEAR(glm::distance(rig->transform().position(), goal), 0.0f, 1e-3f);
}

TEST_F(CameraRig, SlidersTuneRotationAndOffsetOnlyAfterInit) {
    sliders[0]->SetValue(20.0f);
    sliders[1]->SetValue(-45.0f);
    debug->UpdateRotations();
    // Read back from the rotation: float noise shows, angles run 0 .. 360.
    EXPECT_NEAR(std::stof(texts[0]->text()), 20.0f, 1e-3f);
    EXPECT_NEAR(std::stof(texts[1]->text()), 315.0f, 1e-3f);
    const glm::quat expected = RotationFromEuler({20.0f, -45.0f, 0.0f});
    // A quaternion and its negative describe the same rotation, hence the absolute value.
    EXPECT_NEAR(std::abs(glm::dot(follow->targetRotation, expected)), 1.0f, 1e-5f);
    world.Step(0.02);
    EXPECT_NEAR(std::abs(glm::dot(cam->transform().rotation(), expected)), 1.0f, 1e-5f);

    sliders[4]->SetValue(8.0f);
    debug->UpdatePositions();
    EXPECT_EQ(follow->targetOffset, glm::vec3(0.0f, -2.5f, 8.0f));
    EXPECT_EQ(texts[4]->text(), "8");

    // With Init off, moving a slider must not reach the follow: the slider goes to 1 while the
    // offset keeps its z of 8.
    debug->Init = false;
    sliders[4]->SetValue(1.0f);
    debug->UpdatePositions();
    EXPECT_EQ(follow->targetOffset.z, 8.0f);
}

TEST_F(CameraRig, RestsAtTheBasePositionWithoutATarget) {
    follow->BasePosition = {1.0f, 2.0f, -10.0f};
    follow->SetBasePosition();
    world.RunFor(0.5, 0.02);
    // Exact equality is intended. Easing by a fifth per step would still leave a visible remainder
    // after 25 steps.
    EXPECT_EQ(rig->transform().position(), follow->BasePosition);
    Entity& other = world.Create("LUKE");
    follow->SetTarget(other);
    EXPECT_EQ(follow->PlayerTarget.get(), &other);
    world.Destroy(other);
    world.RunFor(0.1, 0.02);  // a destroyed target is simply no longer followed
    EXPECT_FALSE(follow->Target);
}

TEST(EulerAngles, ReadBackTheAnglesTheyWereBuiltFrom) {
    // Angles are expected back in the range 0 to 360, so 350 must not return as -10, nor 200 as
    // -160.
    const glm::vec3 cases[] = {{0, 0, 0}, {15, 30, 0}, {80, 200, 0}, {350, 10, 0}, {30, 60, 45}};
    for (const glm::vec3& c : cases) {
        const glm::vec3 back = EulerAnglesOf(RotationFromEuler(c));
        EXPECT_NEAR(back.x, c.x, 1e-3f);
        EXPECT_NEAR(back.y, c.y, 1e-3f);
        EXPECT_NEAR(back.z, c.z, 1e-3f);
    }
}

}  // namespace
