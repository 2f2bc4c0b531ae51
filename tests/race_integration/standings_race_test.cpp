/*
 * Plays one full race on autoplay and compares the final standings with where the racers really
 * are. The session runs until it finishes, then each racer's name, landed flag and position are
 * copied and matched by name with the entries in the players manager's result list. All of this
 * happens while the session is alive, since the racers and the list belong to its race.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/game_manager.h"
#include "framework/save_data.h"
#include "game/race_session.h"
#include "race/ball_manager.h"
#include "race/players_manager.h"

namespace {

struct RacerAtFinish {
    std::string name;
    bool landed = false;
    glm::vec3 position{0.0f};
};

// A whole level-1 race of the five racers on autoplay, as the headless run
// plays it, stopped the moment the player has landed.
TEST(StandingsRace, FiveRacersEndWithThePlayerLandedAndEveryRacerListed) {
    SaveData::Instance = std::make_shared<SaveData>();
    {
        RaceSession session(11);
        session.EnableAutoplay();
        kiln::World& world = session.world();
        world.Step(1.0 / 60.0);
        session.StartPlayer();
        while (!session.finished() && world.time().time < 300.0) world.Step(1.0 / 60.0);

        // The loop above also ends on the time limit, and a finished race may be a lost one, so
        // the landing is checked on its own.
        ASSERT_TRUE(session.player()->Landed);
        const PlayersManager& players = *PlayersManager::Instance;
        EXPECT_TRUE(players.GameEnded);
        std::vector<RacerAtFinish> racers;
        for (BallManager* bm : world.FindAll<BallManager>(true))
            racers.push_back({bm->Name, bm->Landed, bm->transform().position()});
        ASSERT_EQ(racers.size(), 5u);
        ASSERT_EQ(players.Result.size(), 5u);

        const float best = players.Result.front().Distance;
        // Each entry is at least as far as the next, which is what makes the front entry the best
        // distance used below.
        for (size_t i = 1; i < players.Result.size(); ++i)
            EXPECT_GE(players.Result[i - 1].Distance, players.Result[i].Distance);
        int stillRacing = 0;
        for (const RacerAtFinish& r : racers) {
            const auto it = std::find_if(players.Result.begin(), players.Result.end(),
                                         [&](const PlayersManager::EndResult& e) { return e.Name == r.name; });
            ASSERT_NE(it, players.Result.end()) << r.name << " is not listed";
            if (r.landed) {
                // Landed racers are listed with their distance from the zone's start, in feet.
                const float feet = (glm::distance(players.LandStartPoint, r.position) * 3.2808f + 100.0f) * 2.0f;
                // For example, 10 units past the start point give (32.808 + 100) * 2 = 265.616
                // feet.
                EXPECT_NEAR(it->Distance, feet, 0.01f) << r.name;
            } else {
                ++stillRacing;
                EXPECT_LE(it->Distance, best) << r.name;
                // Racers still on the way have no landing spot to measure, so their listed
                // distance is only held to the 200 feet below the best.
                EXPECT_GE(it->Distance, best - 200.0f) << r.name;
            }
        }
        EXPECT_GT(stillRacing, 0);
        // The stored distance is a whole number: a listed 265.616 is cut to 265, not rounded.
        EXPECT_EQ(GameManager::Instance().distanceCovered,
                  static_cast<int>(std::find_if(players.Result.begin(), players.Result.end(), [](const auto& e) {
                                       return e.Name == "YOU";
                                   })->Distance));
    }
    SaveData::Instance.reset();
}

}  // namespace
