/*
 * Plays whole level-1 races without a window and checks how they end, that they repeat, and what
 * the camera keeps in view. Race() does the playing: it sets up the shared save data and distance,
 * runs a seeded session until it finishes or 300 game seconds pass, and copies the figures into a
 * RaceOutcome. The tests compare only those copies, because the session and its world are gone
 * when Race() returns.
 */
#include <memory>

#include <gtest/gtest.h>

#include "framework/game_manager.h"
#include "framework/save_data.h"
#include "game/race_session.h"
#include "game/race_view_watch.h"
#include "race/ball_manager.h"
#include "race/dunes_manager.h"

namespace {

struct RaceOutcome {
    RaceTally tally;
    // These three come from the scene's RaceViewWatch and stay 0 if the world has none.
    int frames = 0, ballOutOfView = 0, groundOutOfView = 0;
    int hills = 0;
    int distanceFeet = 0;
    double gameSeconds = 0.0;
    bool landed = false;
    int judged() const { return tally.perfect + tally.smooth + tally.bad; }
};

// One level-1 race through the real frame loop at 60 frames per second, as
// the headless run plays it.
RaceOutcome Race(uint64_t seed, bool autoplay) {
    SaveData::Instance = std::make_shared<SaveData>();
    GameManager::Instance().distanceCovered = 0;
    RaceOutcome out;
    {
        // The inner block ends the session, and with it the world, before the shared save data is
        // dropped below.
        RaceSession session(seed);
        if (autoplay) session.EnableAutoplay();
        kiln::World& world = session.world();
        world.Step(1.0 / 60.0);
        session.StartPlayer();
        while (!session.finished() && world.time().time < 300.0) world.Step(1.0 / 60.0);
        out.tally = session.tally();
        out.hills = DunesManager::instance ? DunesManager::instance->LevelLength : 0;
        out.landed = session.player() && session.player()->Landed;
        out.gameSeconds = world.time().time;
        // A race that crashed or ran out of time counts as 0 feet, so a stale or partial distance
        // cannot pass for a result.
        out.distanceFeet = out.landed ? GameManager::Instance().distanceCovered : 0;
        if (const RaceViewWatch* watch = world.Find<RaceViewWatch>()) {
            out.frames = watch->frames();
            out.ballOutOfView = watch->ballOutOfViewFrames();
            out.groundOutOfView = watch->groundOutOfViewFrames();
        }
    }
    SaveData::Instance.reset();
    return out;
}

constexpr uint64_t kSeed = 7;

TEST(HeadlessRace, AutoplayFinishesALevelOneTrackWellAndFartherThanNoTouch) {
    const RaceOutcome played = Race(kSeed, true);
    EXPECT_EQ(played.hills, 7);
    ASSERT_TRUE(played.landed);
    EXPECT_GE(played.gameSeconds, 15.0);
    EXPECT_LE(played.gameSeconds, 60.0);
    const int good = played.tally.perfect + played.tally.smooth;
    ASSERT_GT(played.judged(), 0);
    // Doubling the good landings asks for at least half without integer division: of 5 judged, 3
    // are enough (6 >= 5) and 2 are not (4 < 5).
    EXPECT_GE(2 * good, played.judged()) << "perfect " << played.tally.perfect << " smooth " << played.tally.smooth
                                         << " bad " << played.tally.bad;
    EXPECT_GT(played.tally.boosts, 0);

    const RaceOutcome idle = Race(kSeed, false);
    EXPECT_GT(played.distanceFeet, idle.distanceFeet);
}

TEST(HeadlessRace, SameSeedSameRace) {
    const RaceOutcome a = Race(kSeed, true);
    const RaceOutcome b = Race(kSeed, true);
    EXPECT_EQ(a.distanceFeet, b.distanceFeet);
    // Exact equality is meant, even for a double: the same number of equal steps gives the same
    // sum.
    EXPECT_EQ(a.gameSeconds, b.gameSeconds);
    EXPECT_EQ(a.tally.perfect, b.tally.perfect);
    EXPECT_EQ(a.tally.smooth, b.tally.smooth);
    EXPECT_EQ(a.tally.bad, b.tally.bad);
    EXPECT_EQ(a.tally.boosts, b.tally.boosts);
    EXPECT_EQ(a.tally.bestCombo, b.tally.bestCombo);
}

// The camera keeps the player's ball in view (at least 99% of the frames)
// and some ground with it (95%), from the start until the racer rests.
TEST(HeadlessRace, BallAndGroundStayInTheCamerasView) {
    for (uint64_t seed : {7u, 4242u, 9173u}) {
        const RaceOutcome r = Race(seed, true);
        ASSERT_TRUE(r.landed) << seed;
        // More than 600 frames is over 10 seconds of race; with no frames counted, the two share
        // checks below would pass as 0 <= 0.
        ASSERT_GT(r.frames, 600) << seed;
        // In whole numbers, 1200 frames allow 12 without the ball (1200 <= 1200) and, on the next
        // line, 60 without ground.
        EXPECT_LE(r.ballOutOfView * 100, r.frames) << "seed " << seed << ": " << r.ballOutOfView << " of " << r.frames;
        EXPECT_LE(r.groundOutOfView * 20, r.frames) << "seed " << seed << ": " << r.groundOutOfView << " of " << r.frames;
    }
}

}  // namespace
