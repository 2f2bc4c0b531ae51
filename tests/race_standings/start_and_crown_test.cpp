/*
 * Checks the registry while racers are on the track: who is started when, who wears the crown, how
 * the progress bar fills and how a ball's graphic follows its body. The start and lean tests spawn
 * full racers and step the world, as registration and following happen in its frames. The crown
 * and progress tests place bare entities by hand and read what the registry makes of their
 * positions.
 */
#include "standings_fixture.h"

#include "race/ball_graphic_movement.h"

namespace {

TEST_F(StandingsTest, NamedRacersStartOnTheFirstPassTheOthersOnTheNextFrame) {
    BallManager& you = Racer("YOU", BallType::Player);
    BallManager& luke = Racer("LUKE", BallType::AI, {-2.0f, 0.0f});
    BallManager& catapult = Racer("CATAPULT", BallType::AI, {-4.0f, 0.0f});
    BallManager& dusty = Racer("DUSTY", BallType::AI, {-6.0f, 0.0f});
    Frames(1);  // the graphics register on their first frame
    ASSERT_EQ(registry->Players.size(), 4u);
    // Registration follows the order in which the racers were spawned, so DUSTY, made last, comes
    // last.
    EXPECT_EQ(registry->Players[3].get()->name(), "DUSTY");

    // The first pass starts YOU, LUKE and CATAPULT at once; DUSTY still has its physics and input
    // off until the next frame.
    registry->EnablePlayers();
    EXPECT_TRUE(registry->callcount);
    EXPECT_TRUE(you.rigid->simulated());
    EXPECT_TRUE(luke.rigid->simulated());
    EXPECT_TRUE(catapult.rigid->simulated());
    EXPECT_FALSE(dusty.rigid->simulated());
    EXPECT_FALSE(dusty.InputEnabled);

    Frames(1);
    EXPECT_TRUE(dusty.rigid->simulated());
    EXPECT_TRUE(dusty.InputEnabled);  // a rival starts out touching
    // Rivals race on the player's base speed plus -5 .. 19; the player keeps its own.
    const float base = static_cast<float>(SaveData::Instance->PlayerBaseSpeed);
    for (BallManager* rival : {&luke, &catapult, &dusty}) {
        EXPECT_GE(rival->maxYvel, base - 5.0f);
        EXPECT_LE(rival->maxYvel, base + 19.0f);
        // A rival with a top speed of 20 gets an acceleration of 20 * 2.5 + 25 = 75.
        EXPECT_FLOAT_EQ(rival->acceleration, rival->maxYvel * 2.5f + 25.0f);
    }
    EXPECT_FLOAT_EQ(you.maxYvel, 13.0f);
}

TEST_F(StandingsTest, TheCrownGoesToTheFirstRegisteredOfTheRacersFarthestRight) {
    kiln::Entity& crown = world.Create("Crown");
    registry->CrownObject = crown.weak();
    struct Case {
        float xs[3];
        int leader;
    };
    const Case cases[] = {
        {{-3.0f, -1.0f, 0.0f}, 0},  // nobody past x = 0: the first entry
        {{4.0f, 9.0f, 9.0f}, 1},    // a tie: the earlier entry
        {{12.0f, 9.0f, 11.0f}, 0},
        {{1.0f, 2.0f, 3.0f}, 2},
    };
    // Registered in array order, so a case's leader is an index into both this array and its xs.
    kiln::Entity* racers[3] = {&Graphic("YOU", 0.0f), &Graphic("LUKE", 0.0f), &Graphic("CATAPULT", 0.0f)};
    for (const Case& c : cases) {
        for (int i = 0; i < 3; ++i) racers[i]->transform().SetPosition({c.xs[i], 0.0f, 0.0f});
        registry->GetFirstPosition();
        EXPECT_EQ(crown.transform().parent(), &racers[c.leader]->transform()) << "leader " << c.leader;
        // The crown is moved under the leader with a fixed local offset, so it travels along
        // without being placed again.
        EXPECT_EQ(crown.transform().localPosition(), glm::vec3(1.2f, 0.8f, 0.9f));
    }
}

TEST_F(StandingsTest, TheProgressBarFillsWithThePlayersRunUpAndStaysFull) {
    kiln::Entity& player = world.Create("YOU");
    kiln::Entity& bar = world.Create("Fill");
    auto& fill = bar.Add<kiln::Image>();
    registry->PlayerObj = player.weak();
    registry->DistanceFill = fill.weak<kiln::Image>();
    registry->MaxDistance = 200.0f;
    player.transform().SetPosition({50.0f, 0.0f, 0.0f});
    Frames(1);
    // 50 of 200 is a quarter.
    EXPECT_FLOAT_EQ(fill.fillAmount(), 0.25f);
    player.transform().SetPosition({230.0f, 0.0f, 0.0f});
    Frames(2);
    // The player is at 230, but the distance stops at the maximum.
    EXPECT_FLOAT_EQ(registry->CurrentDistance, 200.0f);
    EXPECT_FLOAT_EQ(fill.fillAmount(), 1.0f);
    player.transform().SetPosition({10.0f, 0.0f, 0.0f});  // held once reached
    Frames(1);
    EXPECT_FLOAT_EQ(fill.fillAmount(), 1.0f);
}

TEST_F(StandingsTest, TheGraphicFollowsItsBodyAndLeansWithTheClimb) {
    struct Case {
        glm::vec2 v;
        float degrees;
    };
    // maxYvel 10: level flight 5, full climb 40, full dive -30; mirrored going left.
    const Case cases[] = {{{5, 0}, 5.0f}, {{5, 10}, 40.0f}, {{5, -10}, -30.0f}, {{-5, 10}, -30.0f}, {{5, 2}, 15.5f}};
    for (const Case& c : cases) EXPECT_NEAR(BallGraphicMovement::LeanAngle(c.v, 10.0f), c.degrees, 1e-4f);

    BallManager& you = Racer("YOU", BallType::Player, {3.0f, 20.0f});
    kiln::Entity& graphic = *you.BallObject;
    graphic.Get<BallGraphicMovement>()->Offset = {0.0f, 0.25f, 0.0f};
    // Without gravity the flight stays level, so the lean expected below is the 5 degrees of the
    // first case.
    physics.SetGravity({0.0f, 0.0f});
    Frames(1);
    // Movement is enabled before the velocity is set, because a racer's body is not simulated
    // until it has been started.
    you.EnableMovement();
    you.rigid->SetVelocity({4.0f, 0.0f});
    Frames(3);
    EXPECT_NEAR(graphic.transform().position().x, you.transform().position().x, 1e-4f);
    EXPECT_NEAR(graphic.transform().position().y, you.transform().position().y + 0.25f, 1e-4f);
    EXPECT_NEAR(graphic.transform().angleZ(), 5.0f, 0.5f);

    // A graphic does not outlive its body.
    world.Destroy(you.entity());
    Frames(2);
    // The graphic carries its racer's name, so this lookup would still find it if it had stayed
    // behind.
    EXPECT_EQ(world.FindByName("YOU"), nullptr);
}

}  // namespace
