// A world nothing draws leaves out what is only for the eye (the graphics'
// lean and roll, the plane's flight and propeller, the lines that follow the
// camera); the race itself must run exactly as in a window.
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "core/entity.h"
#include "core/world.h"
#include "framework/game_manager.h"
#include "framework/save_data.h"
#include "game/race_session.h"
#include "race/aeroplane.h"
#include "race/ball_manager.h"
#include "race/camera_manager.h"
#include "race/crowd_sim.h"
#include "race/main_camera.h"
#include "race/players_manager.h"
#include "race/world_graphics_manager.h"
#include "render/animator.h"
#include "render/camera.h"
#include "support/temp_data_folder.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Bit for bit: a float evaluated in another order would already differ.
bool Same(const glm::vec3& a, const glm::vec3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The state after one step. Positions and angles are kept apart because they are judged
// differently: positions must match between the two runs, while the angles must be zero in the
// unseen one.
struct Frame {
    glm::vec3 body, graphic, sceneBall, camera;
    float graphicAngle, sceneBallAngle;
};

// Holds plain values and no pointers into the world, so it can still be compared after its session
// is gone.
struct RaceRecord {
    std::vector<Frame> frames;
    std::vector<glm::vec3> rivals;
    int coins = 0, boosts = 0, perfect = 0, smooth = 0;
    bool landed = false;
    std::vector<int> standings;
    float planeTravel = 0.0f;
};

// Runs one autoplayed race to its end and returns what it recorded. The two calls in the test
// differ in the unseen flag alone, so any difference in the record comes from that flag.
RaceRecord Race(uint64_t seed, bool unseen) {
    // Each race gets its own folder and save record, so the second does not start from preferences
    // or progress left by the first.
    TempDataFolder folder;
    SaveData::Instance = std::make_shared<SaveData>();
    RaceRecord run;
    {
        // The inner scope destroys the session before the save record is reset and the folder
        // removed.
        RaceSession session(seed);
        kiln::World& world = session.world();
        // Set before the first step, so that no frame of an unseen race runs with the looks
        // switched on.
        world.SetUnseen(unseen);
        session.EnableAutoplay();
        world.Step(kFrame);
        session.StartPlayer();
        const Aeroplane* plane = world.Find<Aeroplane>();
        const float planeX = plane ? plane->transform().localPosition().x : 0.0f;
        // Stops at 120 simulated seconds, about 7200 steps, if the race never finishes; the landed
        // assertion in the test then fails instead of the loop hanging.
        while (!session.finished() && world.time().time < 120.0) {
            world.Step(kFrame);
            const BallManager* bm = session.player();
            if (!bm) break;
            // A missing scene ball is recorded as zeros, which keeps one entry for each step and
            // the two frame lists aligned.
            const kiln::Entity* ball = WorldGraphicsManager::instance ? WorldGraphicsManager::instance->scene_ball.get() : nullptr;
            run.frames.push_back({bm->transform().position(), bm->BallObject->transform().position(),
                                  ball ? ball->transform().position() : glm::vec3(0.0f),
                                  MainCamera(world)->transform().position(), bm->BallObject->transform().angleZ(),
                                  ball ? ball->transform().angleZ() : 0.0f});
        }
        // Read while the session is still alive, since the plane belongs to its world. This is the
        // net shift between start and end, not the length of the path.
        if (plane) run.planeTravel = std::abs(plane->transform().localPosition().x - planeX);
        // The search is not limited to rivals: the player is a BallManager too, so its final
        // position is compared as well.
        for (const BallManager* rival : world.FindAll<BallManager>()) run.rivals.push_back(rival->transform().position());
        run.coins = GameManager::Instance().Score;
        run.boosts = session.tally().boosts;
        run.perfect = session.tally().perfect;
        run.smooth = session.tally().smooth;
        run.landed = session.player() && session.player()->Landed;
        if (PlayersManager::Instance) {
            // The cast drops the fraction, so standings are compared in whole units and in their
            // listed order.
            for (const PlayersManager::EndResult& r : PlayersManager::Instance->Result) run.standings.push_back(static_cast<int>(r.Distance));
        }
    }
    SaveData::Instance.reset();
    return run;
}

TEST(UnseenRace, RunsAsInAWindowWithoutItsLooks) {
    const RaceRecord seen = Race(11, false);
    const RaceRecord unseen = Race(11, true);
    // Two races that both ran out of time would agree as well, so the seen one must really have
    // landed.
    ASSERT_TRUE(seen.landed);
    // Fatal, because the loop indexes both lists with the same i.
    ASSERT_EQ(unseen.frames.size(), seen.frames.size());
    bool leaned = false, rolled = false;
    for (size_t i = 0; i < seen.frames.size(); ++i) {
        const Frame& a = seen.frames[i];
        const Frame& b = unseen.frames[i];
        // Fatal at the first mismatch: that frame is where the runs part, and the later ones would
        // differ only as a result.
        ASSERT_TRUE(Same(a.body, b.body)) << "frame " << i;
        ASSERT_TRUE(Same(a.graphic, b.graphic)) << "frame " << i;
        ASSERT_TRUE(Same(a.sceneBall, b.sceneBall)) << "frame " << i;
        ASSERT_TRUE(Same(a.camera, b.camera)) << "frame " << i;
        // The seen run must turn by more than one degree in some frame. Otherwise the zero angles
        // demanded of the unseen run would prove nothing about the flag.
        leaned = leaned || std::abs(a.graphicAngle) > 1.0f;
        rolled = rolled || std::abs(a.sceneBallAngle) > 1.0f;
        EXPECT_EQ(b.graphicAngle, 0.0f) << "frame " << i;
        EXPECT_EQ(b.sceneBallAngle, 0.0f) << "frame " << i;
    }
    EXPECT_TRUE(leaned) << "a window shows the lean";
    EXPECT_TRUE(rolled) << "a window shows the roll";
    EXPECT_GT(seen.planeTravel, 1.0f);
    EXPECT_EQ(unseen.planeTravel, 0.0f);

    ASSERT_EQ(unseen.rivals.size(), seen.rivals.size());
    for (size_t i = 0; i < seen.rivals.size(); ++i) EXPECT_TRUE(Same(seen.rivals[i], unseen.rivals[i])) << "racer " << i;
    EXPECT_EQ(unseen.coins, seen.coins);
    EXPECT_EQ(unseen.boosts, seen.boosts);
    EXPECT_EQ(unseen.perfect, seen.perfect);
    EXPECT_EQ(unseen.smooth, seen.smooth);
    EXPECT_EQ(unseen.landed, seen.landed);
    EXPECT_EQ(unseen.standings, seen.standings);
}

// The spectators only dance for the eye: unseen, they sleep from the frame
// the crowd is placed in, and a camera standing over them wakes none.
TEST(UnseenRace, TheCrowdSleepsFromItsFirstFrameEvenInView) {
    TempDataFolder folder;
    SaveData::Instance = std::make_shared<SaveData>();
    {
        RaceSession session(7);
        kiln::World& world = session.world();
        world.SetUnseen(true);
        const CrowdSim* crowd = nullptr;
        // Allows up to a second for the crowd to appear and looks after each step, so the fans are
        // examined in the very frame it is first found.
        for (int frame = 0; frame < 60 && !crowd; ++frame) {
            world.Step(kFrame);
            crowd = world.Find<CrowdSim>();
        }
        ASSERT_NE(crowd, nullptr);
        std::vector<kiln::Animator*> fans;
        crowd->entity().GetAllInChildren(fans, true);
        ASSERT_FALSE(fans.empty());
        for (const kiln::Animator* fan : fans) EXPECT_FALSE(fan->enabled()) << "asleep in the frame it was placed";

        kiln::Camera* camera = MainCamera(world);
        ASSERT_NE(camera, nullptr);
        // Keeps the camera where the test puts it instead of following the player.
        camera->entity().Get<CameraManager>()->SetEnabled(false);
        const glm::vec3 at = crowd->transform().position();
        // The same offset from the crowd at which the race scenery test expects the fans to be
        // awake, so here it is the unseen flag that keeps them asleep.
        camera->transform().SetPosition({at.x + 5.0f, at.y + 2.0f, camera->transform().position().z});
        world.RunFor(1.0, kFrame);
        for (const kiln::Animator* fan : fans) EXPECT_FALSE(fan->enabled()) << "in view, still asleep";
    }
    SaveData::Instance.reset();
}

}  // namespace
