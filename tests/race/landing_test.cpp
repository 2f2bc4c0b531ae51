/*
 * Checks how a racer's contact with the ground is graded and what the grade changes: bonus, combo,
 * caption, boost, stall, win and crash. Some tests call LandingManager directly with a chosen
 * value, which isolates one rule from the physics; others step the world until a real contact
 * makes the racer act by itself. Results are read from the racer's fields, from particle play
 * counts and from a RaceTally hung on the racer. A new racer is stepped once before a test sets
 * its state.
 */
#include <string>
#include <vector>

#include "device/log.h"
#include "race/camera_manager.h"
#include "race/current_ball_graphic.h"
#include "race/race_tally.h"
#include "race_fixture.h"
#include "render/camera.h"

namespace {

// A player racer in the air, moving, touching, combo gate open.
class LandingTest : public RaceTest {
protected:
    // Starts the racer 30 m up with no ground near it, so only the test's own Landing calls grade
    // it. The velocity is written after EnableMovement, because a racer that still waits is not
    // simulated.
    BallManager& Judged(glm::vec2 velocity) {
        BallManager& bm = Racer({0.0f, 30.0f});
        Frames(1);
        bm.EnableMovement();
        bm.rigid->SetVelocity(velocity);
        bm.InputEnabled = true;
        // Opens the combo gate by hand. A new racer has it closed for two seconds, and the first
        // Landing would then leave Combo at 1.
        bm.increased = false;
        bm.tally = &tally;
        return bm;
    }
    RaceTally tally;
};

struct GradeCase {
    // Speed lost through the contact; a negative value means the racer came out faster than it
    // went in.
    float landingValue;
    float vy;  // vertical velocity after the contact
    // Expected lastLandingBonus, landingBonus and Combo after one Landing on a fresh racer, whose
    // combo starts at 1.
    int grade, bonus, combo;
    bool roughHit;
};

// The upper bound of smooth is inclusive: a loss of 4.0 still passes and 4.01 is bad. The vertical
// velocity is a separate condition: at vy -1 a loss of 1.0 earns neither grade nor bonus, yet the
// combo still rises to 2 and no hit particle plays.
TEST_F(LandingTest, GradesAtTheirBoundariesWithTheVerticalVelocityRule) {
    const GradeCase cases[] = {
        {1.0f, -5.0f, 4, 3, 2, false},   // perfect
        {1.0f, -1.0f, 0, 0, 2, false},   // perfect, but still too level: no bonus
        {1.4f, -5.0f, 4, 3, 2, false},
        {0.0f, -5.0f, 2, 1, 2, false},   // no loss: smooth
        {-2.0f, -5.0f, 2, 1, 2, false},  // faster after the contact: smooth
        {4.0f, -5.0f, 2, 1, 2, false},
        {4.01f, -5.0f, 0, 0, 1, true},   // bad
        {99.0f, -5.0f, 0, 0, 1, true},
    };
    for (const GradeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "loss " << c.landingValue << " vy " << c.vy);
        BallManager& bm = Judged({8.0f, c.vy});
        LandingManager::instance->Landing(c.landingValue, bm);
        EXPECT_EQ(bm.lastLandingBonus, c.grade);
        EXPECT_EQ(bm.landingBonus, c.bonus);
        EXPECT_EQ(bm.Combo, c.combo);
        EXPECT_EQ(bm.hitparticle->playCount(), c.roughHit ? 1 : 0);
        // A new racer for each case keeps combo, bonus and play count from carrying over into the
        // next one.
        world.Destroy(bm.entity());
        Frames(1);
    }
}

TEST_F(LandingTest, ShallowLandingClearsTheWholeBonus) {
    BallManager& bm = Judged({8.0f, -1.0f});
    // A bonus left from earlier landings. The loss of 1.0 would be perfect, but vy -1 is too
    // level, so the 5 is wiped instead of merely not growing.
    bm.landingBonus = 5;
    LandingManager::instance->Landing(1.0f, bm);
    EXPECT_EQ(bm.landingBonus, 0);
}

TEST_F(LandingTest, ComboNeedsTheTouchAndRisesOnceInTwoSeconds) {
    BallManager& bm = Judged({8.0f, -5.0f});
    LandingManager::instance->Landing(1.0f, bm);
    LandingManager::instance->Landing(1.0f, bm);
    EXPECT_EQ(bm.Combo, 2);
    world.RunFor(2.1, kFrame);
    // Without the touch the combo stays at 2, and the attempt does not use up the gate: the next
    // landing with the touch reaches 3 at once.
    bm.InputEnabled = false;
    LandingManager::instance->Landing(1.0f, bm);
    EXPECT_EQ(bm.Combo, 2);
    bm.InputEnabled = true;
    // The fall during the 2.1 s has changed the velocity, so it is put back to a value that is
    // steep enough for a perfect landing.
    bm.rigid->SetVelocity({8.0f, -5.0f});
    LandingManager::instance->Landing(1.0f, bm);
    EXPECT_EQ(bm.Combo, 3);
    // Above 2 the fire effect shows; a bad landing puts it out.
    EXPECT_TRUE(bm.ballGraphic->specialFireParticle->activeSelf());
    LandingManager::instance->Landing(5.0f, bm);
    EXPECT_EQ(bm.Combo, 1);
    EXPECT_FALSE(bm.ballGraphic->specialFireParticle->activeSelf());
    // The tally keeps the highest combo reached, even after the bad landing has set the racer's
    // own back to 1.
    EXPECT_EQ(tally.bestCombo, 3);
}

TEST_F(LandingTest, ComboGateIsClosedForTheFirstTwoSeconds) {
    // Built with Racer and not Judged, since Judged would open the gate that this test needs
    // closed.
    BallManager& bm = Racer({0.0f, 30.0f});
    Frames(1);
    bm.EnableMovement();
    bm.InputEnabled = true;
    LandingManager::instance->Landing(1.0f, bm);
    EXPECT_EQ(bm.Combo, 1);
    world.RunFor(2.05, kFrame);
    bm.InputEnabled = true;
    LandingManager::instance->Landing(1.0f, bm);
    EXPECT_EQ(bm.Combo, 2);
}

TEST_F(LandingTest, ComboCaptionUsesTheEntryForTheIndex) {
    BallManager& bm = Judged({8.0f, -5.0f});
    kiln::Entity& ui = world.Create("ui");
    auto& text = ui.Add<kiln::Text>();
    auto& anim = ui.Add<kiln::Animator>();
    bm.BoostText = text.weak<kiln::Text>();
    bm.BoostAnim = anim.weak<kiln::Animator>();
    bm.BoostStates = {"NICE", "GREAT", "AWESOME", "AMAZING", "UNSTOPPABLE"};
    // The caption index is the combo minus one, held at the last entry: 2 picks "GREAT" at index
    // 1, while 9 would be index 8 and falls back to "UNSTOPPABLE" at index 4. The multiplier still
    // shows the real 9.
    bm.SetBoostAnim(2);
    EXPECT_EQ(text.text(), "GREAT  <color=#EC7C2B>x2</color>");
    bm.SetBoostAnim(9);
    EXPECT_EQ(text.text(), "UNSTOPPABLE  <color=#EC7C2B>x9</color>");
    EXPECT_EQ(anim.TriggerCount("Boost"), 2);
    // Without captions only the multiplier shows.
    bm.BoostStates.clear();
    bm.SetBoostAnim(3);
    EXPECT_EQ(text.text(), "  <color=#EC7C2B>x3</color>");
}

struct BoostCase {
    int bonus;
    // Share of the starting climb speed that is left once the blend is complete.
    float factor;
};

TEST_F(LandingTest, BoostScalesTheClimbSpeedByTheBonus) {
    for (const BoostCase c : {BoostCase{0, 0.5f}, BoostCase{3, 1.0f}, BoostCase{6, 1.5f}}) {
        SCOPED_TRACE(testing::Message() << "bonus " << c.bonus);
        // A waiting racer: its body keeps the velocity the routine writes.
        // Frames of 1/32 s step the blend by exactly 1/8 up to 1.
        constexpr double frame = 1.0 / 32.0;
        BallManager& bm = Racer({0.0f, 30.0f});
        world.Step(frame);
        bm.landingBonus = c.bonus;
        bm.rigid->SetVelocity({6.0f, 8.0f});
        bm.StartRoutine(bm.BoostRoutine());
        world.Step(frame);
        // After one frame the blend stands at 1/8. With bonus 6 the target is 8 * 1.5 = 12, so the
        // speed is 8 + 4 * 0.125 = 8.5; with bonus 0 the target is 4 and the speed 7.5.
        EXPECT_NEAR(bm.rigid->velocity().y, 8.0f + (8.0f * c.factor - 8.0f) * 0.125f, 1e-4f);
        // The blend needs eight frames, or 0.25 s, so half a second also shows that the speed
        // stays at the target afterwards. The horizontal part must not change.
        world.RunFor(0.5, frame);
        EXPECT_NEAR(bm.rigid->velocity().x, 6.0f, 1e-4f);
        EXPECT_NEAR(bm.rigid->velocity().y, 8.0f * c.factor, 1e-4f);
        world.Destroy(bm.entity());
        Frames(1);
    }
}

// The racer is left waiting, so it stays at the heights the test writes. At 4.0 it boosts, and
// jumped keeps the next two frames from boosting again; dropping to 3.9 clears jumped, so the
// climb to 4.5 counts as a second boost.
TEST_F(LandingTest, ClimbingThroughTheUpperPointBoostsOnceAndArmsTheCheck) {
    BallManager& bm = Racer({0.0f, 3.0f});
    Frames(1);
    bm.tally = &tally;
    bm.transform().SetPosition({0.0f, 4.0f, 0.0f});
    Frames(3);
    EXPECT_TRUE(bm.prepareForLanding);
    EXPECT_TRUE(bm.jumped);
    EXPECT_TRUE(bm.Boosted);
    EXPECT_EQ(bm.boostparticle->playCount(), 1);
    bm.transform().SetPosition({0.0f, 3.9f, 0.0f});
    Frames(1);
    EXPECT_FALSE(bm.jumped);
    bm.transform().SetPosition({0.0f, 4.5f, 0.0f});
    Frames(1);
    EXPECT_EQ(tally.boosts, 2);
}

// A prepared racer that falls onto a slope is judged by the speed it lost
// through the contact; a slow one is not judged and loses its combo.
TEST_F(LandingTest, ContactOfAPreparedRacerStartsTheLandingCheck) {
    Slope(20.0f);
    BallManager& bm = Racer({0.0f, 2.0f});
    Frames(1);
    bm.tally = &tally;
    bm.EnableMovement();
    bm.prepareForLanding = true;
    bm.rigid->SetVelocity({9.0f, -3.0f});
    ASSERT_TRUE(world.RunUntil([&] { return bm.isGround; }, 2.0, kFrame));
    Frames(1);
    EXPECT_FALSE(bm.prepareForLanding);
    // Which grade the contact earns depends on the physics, so the test only asks that exactly one
    // was given.
    EXPECT_EQ(tally.perfect + tally.smooth + tally.bad, 1);
    EXPECT_EQ(tally.unjudged, 0);

    bm.Combo = 3;
    bm.prepareForLanding = true;
    bm.transform().SetPosition({-5.0f, 5.0f, 0.0f});
    bm.rigid->SetVelocity({0.0f, -2.0f});
    // A frame in the air lets isGround drop, so the wait below ends at the new contact and not at
    // the old one.
    Frames(1);
    ASSERT_TRUE(world.RunUntil([&] { return bm.isGround; }, 2.0, kFrame));
    Frames(1);
    EXPECT_EQ(tally.unjudged, 1);
    EXPECT_EQ(bm.Combo, 1);
}

TEST_F(LandingTest, SuddenStopIsAStallAndJudgedBad) {
    std::vector<std::string> lines;
    kiln::SetLogSink([&](kiln::LogLevel, std::string_view l) { lines.emplace_back(l); }, true);
    kiln::Entity& wall = world.Create("wall");
    wall.transform().SetPosition({6.0f, 0.0f, 0.0f});
    wall.Add<kiln::BoxCollider>(glm::vec2(1.0f, 20.0f));
    BallManager& bm = Racer({0.0f, 0.0f});
    Frames(1);
    bm.tally = &tally;
    bm.EnableMovement();
    // Raised above the 30 of the launch, so the speed limit does not slow the racer before it
    // meets the wall.
    bm.maxXVelocity = 40.0f;
    physics.SetGravity({0.0f, 0.0f});
    bm.rigid->SetVelocity({30.0f, 0.0f});
    // The wall's near face is at x = 5.5. At 30 a frame covers 0.6, so the hit comes at about the
    // ninth frame and the rest leave time for the stall to be noticed.
    Frames(20);
    // The sink holds a reference to the local lines, so it is removed before an ASSERT can leave
    // the function.
    kiln::SetLogSink(nullptr);
    ASSERT_EQ(tally.stalls, 1);
    EXPECT_EQ(bm.hitparticle->playCount(), 1);
    bool logged = false;
    for (const auto& l : lines) logged |= l.rfind("DEATH", 0) == 0;
    EXPECT_TRUE(logged);
}

TEST_F(LandingTest, PlayerArrivingInTheZoneWinsWithItsDistance) {
    // With the start point at the origin, the distance covered is simply the length of the
    // player's position.
    PlayersManager::Instance->LandStartPoint = {0.0f, 0.0f, 0.0f};
    kiln::Entity& zone = world.Create("zone");
    zone.SetTag("Landing");
    zone.transform().SetPosition({0.0f, -0.5f, 0.0f});
    zone.Add<kiln::BoxCollider>(glm::vec2(100.0f, 1.0f));
    BallManager& player = Racer({10.0f, 1.0f});
    BallManager& rival = Racer({-10.0f, 1.0f}, BallType::AI, "LUKE");
    Frames(1);
    // Only the rival moves at first. The player waits unsimulated, so the single entry in Result
    // has to be the rival's.
    rival.EnableMovement();
    ASSERT_TRUE(world.RunUntil([&] { return rival.Landed; }, 3.0, kFrame));
    Frames(2);
    EXPECT_FALSE(rival.rigid->simulated());
    EXPECT_EQ(GameManager::Instance().distanceCovered, 0);  // a rival does not end the race
    ASSERT_EQ(PlayersManager::Instance->Result.size(), 1u);
    EXPECT_EQ(PlayersManager::Instance->Result[0].Name, "LUKE");

    player.EnableMovement();
    ASSERT_TRUE(world.RunUntil([&] { return player.Landed; }, 3.0, kFrame));
    Frames(2);
    EXPECT_EQ(player.rigid->velocity(), glm::vec2(0.0f));
    EXPECT_FALSE(player.rigid->simulated());
    const glm::vec3 p = player.transform().position();
    // The cast cuts off the fraction. A player at rest at (10, 0.5) would have a length of about
    // 10.01, giving (32.85 + 100) * 2 = 265.7 and a score of 265.
    const int expected = static_cast<int>((glm::length(p) * 3.2808f + 100.0f) * 2.0f);
    EXPECT_EQ(GameManager::Instance().distanceCovered, expected);
    EXPECT_EQ(GameManager::Instance().EndDistanceScore, expected);
    EXPECT_TRUE(PlayersManager::Instance->GameEnded);
    EXPECT_EQ(player.charAnim->TriggerCount("Win"), 1);
}

// Arriving in the zone halts the racer from a speed of 20, and that sudden loss counts as a stall
// just as a wall would, so Landed and the stall are both expected. In ten frames it could cover at
// most 4 of the 100 m to the zone's edge.
TEST_F(LandingTest, StoppingFastInTheZoneAlsoRegistersAStall) {
    kiln::Entity& zone = world.Create("zone");
    zone.SetTag("Landing");
    zone.transform().SetPosition({0.0f, -0.5f, 0.0f});
    zone.Add<kiln::BoxCollider>(glm::vec2(200.0f, 1.0f));
    BallManager& bm = Racer({0.0f, 0.52f});
    Frames(1);
    bm.tally = &tally;
    bm.EnableMovement();
    bm.maxXVelocity = 40.0f;
    bm.rigid->SetVelocity({20.0f, 0.0f});
    Frames(10);
    EXPECT_TRUE(bm.Landed);
    EXPECT_EQ(tally.stalls, 1);
    EXPECT_EQ(bm.hitparticle->playCount(), 1);
}

TEST_F(LandingTest, CrashKillsThePlayerAndFreezesTheCamera) {
    kiln::Entity& cam = world.Create("cam");
    cam.Add<kiln::Camera>();
    auto& cm = cam.Add<CameraManager>();
    BallManager& bm = Judged({8.0f, -5.0f});
    // The camera flag and the death particle are checked straight after the call, while the state
    // of the racer itself is checked two frames later.
    LandingManager::instance->CrashLanding(bm);
    EXPECT_TRUE(cm.isDead);
    EXPECT_EQ(bm.deathparticle->playCount(), 1);
    Frames(2);
    EXPECT_TRUE(bm.dead);
    EXPECT_FALSE(bm.rigid->simulated());
    EXPECT_FALSE(bm.BallObject->activeSelf());
    EXPECT_FLOAT_EQ(bm.rigid->gravityScale(), 0.25f);

    // A rival's crash grade has no effect.
    BallManager& rival = Racer({0.0f, 30.0f}, BallType::AI, "LUKE");
    Frames(1);
    LandingManager::instance->CrashLanding(rival);
    Frames(2);
    EXPECT_FALSE(rival.dead);
}

}  // namespace
