/*
 * Checks when a computer-driven racer presses and releases its input, and how its combo follows
 * the player's. Each test writes ground contact, speed, boost or combo straight into the two
 * BallManagers, then steps the world so that AIController reads those values and answers through
 * InputActive on itself and InputEnabled on the rival's BallManager. The two flags are expected to
 * move together. Pressing is decided per frame, while the hold limit, the start press and the
 * combo check depend on elapsed time, so those tests stop just before and just after the moment
 * that matters.
 */
#include <gtest/gtest.h>

#include "core/world.h"
#include "race/ai_controller.h"
#include "race/ball_manager.h"

namespace {

using kiln::Entity;
using kiln::World;

// A player and a rival whose racer state the test writes by hand: their
// BallManagers are switched off so that only the rival's controller acts.
struct Rival : ::testing::Test {
    World world;
    BallManager* player = nullptr;
    BallManager* rival = nullptr;
    AIController* ai = nullptr;

    void SetUp() override {
        Entity& p = world.Create("YOU");
        p.SetTag("Player");
        player = &p.Add<BallManager>();
        player->SetEnabled(false);
        Entity& r = world.Create("LUKE");
        rival = &r.Add<BallManager>();
        rival->SetEnabled(false);
        ai = &r.Add<AIController>();
        // The controller has looked up both racers and begun its first press by the end of this
        // step, so tests that need an idle start call Release() first.
        world.Step(1.0 / 60.0);
    }
    void Release() {
        ai->InputActive = false;
        ai->CurrentHoldTime = 0.0f;
        rival->InputEnabled = false;
    }
};

TEST_F(Rival, FindsItsRacersAndStartsPressing) {
    EXPECT_EQ(ai->BM, rival);
    EXPECT_EQ(ai->BM_Player, player);
    EXPECT_EQ(ai->Self, &ai->transform());
    EXPECT_TRUE(ai->InputActive);
}

TEST_F(Rival, PressesOnTheGroundOnlyBelowSquaredSpeed80) {
    struct Case {
        float squaredSpeed;
        bool pressedBefore;
        bool pressedAfter;
    };
    // The limit of 80 applies to starting a press, not to keeping one: 79 starts it and 80 does
    // not, yet a press already under way goes on at 80 and at 200.
    const Case cases[] = {
        {79.0f, false, true}, {80.0f, false, false}, {80.0f, true, true}, {200.0f, true, true}};
    for (const Case& k : cases) {
        Release();
        if (k.pressedBefore) {
            ai->InputActive = true;
            rival->InputEnabled = true;
        }
        rival->isGround = true;
        rival->CurrentSpeed = k.squaredSpeed;
        world.Step(1.0 / 60.0);
        EXPECT_EQ(ai->InputActive, k.pressedAfter) << k.squaredSpeed << " " << k.pressedBefore;
        EXPECT_EQ(rival->InputEnabled, k.pressedAfter) << k.squaredSpeed << " " << k.pressedBefore;
    }
}

TEST_F(Rival, LetsGoInTheAirOnceFasterThanThePlayer) {
    struct Case {
        float rivalSpeed;
        bool released;
    };
    // Equal speeds keep the press; the rival has to be strictly faster than the player's 100
    // before it lets go.
    const Case cases[] = {{99.0f, false}, {100.0f, false}, {101.0f, true}};
    player->CurrentSpeed = 100.0f;
    for (const Case& k : cases) {
        ai->InputActive = true;
        // A hold time other than zero makes the reset on release visible.
        ai->CurrentHoldTime = 0.5f;
        rival->InputEnabled = true;
        rival->isGround = false;
        rival->CurrentSpeed = k.rivalSpeed;
        world.Step(1.0 / 60.0);
        EXPECT_EQ(ai->InputActive, !k.released) << k.rivalSpeed;
        EXPECT_EQ(rival->InputEnabled, !k.released) << k.rivalSpeed;
        if (k.released) {
            EXPECT_EQ(ai->CurrentHoldTime, 0.0f);
        }
    }
}

TEST_F(Rival, LetsGoAsSoonAsABoostStartsEvenWhenSlowOnTheGround) {
    rival->isGround = true;
    // A speed of 10 on the ground would normally start or keep a press, so a release here can come
    // only from the boost.
    rival->CurrentSpeed = 10.0f;
    rival->Boosted = true;
    world.Step(1.0 / 60.0);
    EXPECT_FALSE(ai->InputActive);
    EXPECT_FALSE(rival->InputEnabled);
}

TEST_F(Rival, NeverHoldsLongerThanThreeSeconds) {
    // In the air and slower than the player, neither the speed rule nor a new ground press
    // interferes, which leaves the hold limit as the cause of the release.
    rival->isGround = false;
    rival->CurrentSpeed = 1.0f;
    player->CurrentSpeed = 50.0f;
    Release();
    ai->InputActive = true;
    rival->InputEnabled = true;
    world.RunFor(2.9, 0.05);
    EXPECT_TRUE(ai->InputActive);
    world.RunFor(0.15, 0.05);
    EXPECT_FALSE(ai->InputActive);
    EXPECT_FALSE(rival->InputEnabled);
    EXPECT_EQ(ai->CurrentHoldTime, 0.0f);

    // On the ground and still slow it presses again on the next frame.
    rival->isGround = true;
    world.Step(0.05);
    EXPECT_TRUE(ai->InputActive);
}

TEST_F(Rival, StartPressIsReleasedTwoSecondsAfterTheSecondPass) {
    rival->isGround = false;
    player->CurrentSpeed = 50.0f;
    Release();
    ai->InputActive = true;
    rival->InputEnabled = true;
    // Raises the hold limit far out of reach, so that the release near two seconds comes from
    // InvokeInput and not from the three-second rule.
    ai->MaxHoldTime = 100.0f;
    ai->InvokeInput();
    world.RunFor(1.95, 0.05);
    EXPECT_TRUE(rival->InputEnabled);
    world.RunFor(0.1, 0.05);
    EXPECT_FALSE(rival->InputEnabled);
    EXPECT_FALSE(ai->InputActive);
}

TEST_F(Rival, CatchesUpWithThePlayersComboEveryFiveSeconds) {
    player->Combo = 4;
    rival->Combo = 1;
    world.RunFor(4.9, 0.05);
    EXPECT_EQ(rival->Combo, 1);
    world.RunFor(0.15, 0.05);
    EXPECT_EQ(rival->Combo, 4);
    rival->Combo = 7;
    // Runs past the second check at about ten seconds. The player still has 4, so copying the
    // value blindly would pull the rival down from 7.
    world.RunFor(5.0, 0.05);
    EXPECT_EQ(rival->Combo, 7) << "a rival ahead keeps its combo";
}

TEST_F(Rival, OutlivesThePlayersRacer) {
    world.Destroy(player->entity());
    world.Step(1.0 / 60.0);
    // Airborne and fast is the case that compares speeds with the player, and six seconds also
    // cross the five-second combo check, so both uses of the player run after it is gone.
    rival->isGround = false;
    rival->CurrentSpeed = 500.0f;
    world.RunFor(6.0, 0.05);  // would read a freed player under the sanitizer
    EXPECT_EQ(ai->BM_Player, nullptr);
}

}  // namespace
