/*
 * Builds a whole race session from one fixed seed, runs it with simulated time and checks what
 * surrounds the race: coins, clouds, crowd, sky, plane, music and developer panels. SetUp prepares
 * the shared state (data folder, save record, score, panel switch) before the session is built,
 * then steps the world a few frames so that the tests meet settled scenery. The tests look objects
 * up in that world or through their singletons, advance time and compare the state before and
 * after. TearDown destroys the session first and then clears the shared state it relied on.
 */
#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "audio/audio_source.h"
#include "core/world.h"
#include "framework/game_manager.h"
#include "framework/lumo_sfx_controller.h"
#include "framework/save_data.h"
#include "game/race_content.h"
#include "game/race_scenery.h"
#include "game/race_session.h"
#include "game/world_templates.h"
#include "input/input.h"
#include "input/scripted_input.h"
#include "physics/physics_world.h"
#include "race/accel_value.h"
#include "race/aeroplane.h"
#include "race/ball_manager.h"
#include "race/camera_debug.h"
#include "race/camera_manager.h"
#include "race/cloud_manager.h"
#include "race/coins_animator.h"
#include "race/coins_rotator.h"
#include "race/crowd_sim.h"
#include "race/debug_gravity.h"
#include "race/dune.h"
#include "race/dunes_manager.h"
#include "race/main_camera.h"
#include "race/world_graphics_manager.h"
#include "render/animator.h"
#include "render/camera.h"
#include "render/mesh_renderer.h"
#include "support/temp_data_folder.h"
#include "ui/input_field.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr uint64_t kSeed = 7;

// The right edge of the last dune's mesh in world space, used as the end of the track. Without a
// manager, dunes or a mesh it gives 0, so a coin at a positive x fails its upper bound instead of
// the test crashing on a null pointer.
float TrackEnd() {
    const DunesManager* dm = DunesManager::instance;
    const Dune* last = dm && !dm->dunes.empty() ? dm->dunes.back()->entity().Get<Dune>() : nullptr;
    return last && last->DuneMesh ? last->DuneMesh->worldBounds().max.x : 0.0f;
}

// The race scene as the headless run builds it, a few frames in: the track
// is laid out and the scenery has settled on it.
struct RaceScenery : ::testing::Test {
    // Declared before the session, so the folder is made before it and removed after it.
    TempDataFolder folder;
    std::unique_ptr<RaceSession> session;

    void SetUp() override {
        SaveData::Instance = std::make_shared<SaveData>();
        // The score sits in a singleton that outlives a test. The coin test compares it with the
        // number picked, so it has to start from zero.
        GameManager::Instance().Score = 0;
        // Set before the session is built, because the panel test expects to find the panels in
        // the finished scene; TearDown switches it off again so that later tests don't inherit it.
        SetDeveloperPanelsEnabled(true);
        session = std::make_unique<RaceSession>(kSeed);
        // 0.1 s at 60 frames a second is six steps.
        world().RunFor(0.1, kFrame);
    }
    void TearDown() override {
        // The session goes first, while the save record is still there for anything it does as it
        // shuts down.
        session.reset();
        SetDeveloperPanelsEnabled(false);
        SaveData::Instance.reset();
    }
    kiln::World& world() { return session->world(); }
};

TEST_F(RaceScenery, CoinGroupsRestOnTheDunesAlongTheTrack) {
    const DunesManager* dm = DunesManager::instance;
    ASSERT_NE(dm, nullptr);
    const std::vector<CoinsRotator*> coins = world().FindAll<CoinsRotator>();
    // One group fewer than there are dunes: five dunes would give 4 * kCoinsPerGroup coins.
    ASSERT_EQ(coins.size(), (dm->dunes.size() - 1) * kCoinsPerGroup)
        << "a group on every hill after the first";
    const float start = dm->dunes[1]->position().x;
    for (const CoinsRotator* coin : coins) {
        const glm::vec3 p = coin->transform().position();
        EXPECT_GE(p.x, start);
        EXPECT_LE(p.x, TrackEnd());
        // The ray starts 3 above the coin and sees the dune layer alone. A coin sunk up to 3 into
        // a hill therefore still gets a ground point, above itself, and fails the check for a
        // height of at least 0.
        const kiln::RaycastHit ground =
            session->physics().Raycast({p.x, p.y + 3.0f}, {0.0f, -1.0f}, 100.0f, kDuneLayerMask);
        // Fatal, since the two height checks read the hit point.
        ASSERT_TRUE(ground) << "no dune under the coin at x " << p.x;
        EXPECT_GE(p.y - ground.point.y, 0.0f) << "x " << p.x;
        EXPECT_LE(p.y - ground.point.y, 0.3f) << "x " << p.x;
    }
}

TEST_F(RaceScenery, TheAutoplayedPlayerPicksCoinsForOnePointEach) {
    // Picked coins drop out of FindAll, so the count before the race minus the count after it is
    // the number picked.
    const size_t placed = world().FindAll<CoinsRotator>().size();
    session->EnableAutoplay();
    session->StartPlayer();
    // Returns when the race is finished or after 120 simulated seconds; the assertion that follows
    // tells the two apart.
    world().RunUntil([&] { return session->finished(); }, 120.0, kFrame);
    ASSERT_TRUE(session->finished());
    const size_t picked = placed - world().FindAll<CoinsRotator>().size();
    EXPECT_GT(picked, 0u) << "the coins lie where the racer rolls";
    EXPECT_EQ(GameManager::Instance().Score, static_cast<int>(picked));

    // Landing bursts the run's coins (3 to 12) to the counter, a sound each.
    world().RunFor(3.0, kFrame);
    const CoinsAnimator* burst = world().Find<CoinsAnimator>();
    ASSERT_NE(burst, nullptr);
    // One picked coin still gives 3 sounds, 7 give 7, and 20 give 12.
    EXPECT_EQ(burst->coinSoundsPlayed(), std::clamp(static_cast<int>(picked), 3, 12));
}

TEST_F(RaceScenery, TheCloudRowIsRecycledInTheCamerasSky) {
    CloudManager* row = CloudManager::instance;
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->transform().parent(), &MainCamera(world())->transform());
    // A copy, not a reference: the row may reorder its own list while it runs, and the loop below
    // needs the original ten pointers to show that the same clouds are still in it.
    const std::vector<kiln::Transform*> clouds = row->cloudList;
    ASSERT_EQ(clouds.size(), 10u);
    const size_t entities = world().entityCount();
    // Every cloud drifts at least 10 units a second: in 3 s each would be
    // far past the left edge had it not been sent to the right end.
    world().RunFor(3.0, kFrame);
    EXPECT_EQ(row->cloudList.size(), 10u);
    for (kiln::Transform* cloud : clouds) {
        EXPECT_NE(std::find(row->cloudList.begin(), row->cloudList.end(), cloud), row->cloudList.end());
        // Positions count from the camera, the row's parent. A cloud may overshoot the edge at -10
        // by one frame before it is sent back: at 100 units a second that is about 1.67, so the
        // bound is about -11.67.
        EXPECT_GE(cloud->localPosition().x, -10.0f - 100.0f * kFrame);
    }
    EXPECT_EQ(world().entityCount(), entities) << "clouds are recycled, never made anew";
}

TEST_F(RaceScenery, TheCrowdByTheLandingZoneChangesItsMoves) {
    CrowdSim* crowd = world().Find<CrowdSim>();
    ASSERT_NE(crowd, nullptr);
    const glm::vec3 at = crowd->transform().position();
    EXPECT_GT(at.x, TrackEnd());
    EXPECT_FLOAT_EQ(at.y, ShippedRaceContent()->landingFloorY);
    ASSERT_FALSE(crowd->crowdAnim.empty());
    EXPECT_FALSE(crowd->crowdAnim.front()->enabled()) << "out of view at the start: the crowd sleeps";

    // Hold the camera over the crowd, as at the end of a race.
    kiln::Camera* camera = MainCamera(world());
    // With its manager running, the camera would be moved back to the player and leave the crowd.
    camera->entity().Get<CameraManager>()->SetEnabled(false);
    camera->transform().SetPosition({at.x + 5.0f, at.y + 2.0f, camera->transform().position().z});
    // Both sets gather values over all fans and all four rounds, so the variety asked for below
    // may come from different spectators or from one that changes its move.
    std::set<std::string> seen;
    std::set<float> heights;
    for (int round = 0; round < 4; ++round) {
        // The first look comes after 1.1 s and the others 5 s apart, 16.1 s in all, which leaves
        // time for new moves to be picked between looks.
        world().RunFor(round == 0 ? 1.1 : 5.0, kFrame);
        for (const kiln::Animator* fan : crowd->crowdAnim) {
            const int index = fan->GetInteger("Index");
            // The range is asserted before the index is used on kCrowdMoves, where a bad value
            // would read outside the array.
            ASSERT_GE(index, 0);
            ASSERT_LE(index, 3);
            EXPECT_TRUE(fan->enabled());
            EXPECT_EQ(fan->currentStateName(), world_templates::kCrowdMoves[index]);
            seen.insert(fan->currentStateName());
            heights.insert(fan->transform().localPosition().y);
        }
    }
    EXPECT_GE(seen.size(), 3u) << "the spectators pick among the moves";
    EXPECT_GE(heights.size(), 3u) << "the moves pose the spectators";
}

TEST_F(RaceScenery, TheSkyTheWorldAndThePlaneAreSetUp) {
    const DunesManager* dm = DunesManager::instance;
    // EnvIndex, held by the dunes manager, selects the environment whose sky colour the camera has
    // to clear to.
    const kiln::Color sky = ShippedRaceContent()->environments[static_cast<size_t>(dm->EnvIndex)].skyColor;
    const kiln::Color bg = MainCamera(world())->backgroundColor;
    EXPECT_FLOAT_EQ(bg.r, sky.r);
    EXPECT_FLOAT_EQ(bg.g, sky.g);
    EXPECT_FLOAT_EQ(bg.b, sky.b);

    EXPECT_EQ(world().FindAll<WorldGraphicsManager>(true).size(), 1u);
    ASSERT_NE(WorldGraphicsManager::instance, nullptr);
    EXPECT_TRUE(WorldGraphicsManager::instance->scene_ball) << "the camera follows the ball the player sees";

    const Aeroplane* plane = world().Find<Aeroplane>();
    ASSERT_NE(plane, nullptr);
    EXPECT_TRUE(plane->engenOn);
    const float x0 = plane->transform().localPosition().x;
    world().RunFor(1.0, kFrame);
    EXPECT_LT(plane->transform().localPosition().x, x0) << "it passes over";
}

TEST_F(RaceScenery, OneAudioControllerPlaysTheRaceMusicAcrossAReload) {
    world().RunFor(2.5, kFrame);  // the fade into the race loop
    Lumo_SFXController* controller = Lumo_SFXController::Instance;
    ASSERT_NE(controller, nullptr);
    // This pointer is read again after the reload, so the test depends on the controller and its
    // audio source living through the scene change.
    const kiln::AudioSource* music = controller->BGAudioSource.get();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->clip(), controller->GamePlayMusic);
    EXPECT_TRUE(music->isPlaying());
    const double playedBefore = music->time();

    world().LoadScene("GamePlay");
    world().RunFor(0.5, kFrame);
    // The reloaded scene must not leave a second controller beside the first; the next check shows
    // that the survivor is the old one.
    EXPECT_EQ(world().FindAll<Lumo_SFXController>(true).size(), 1u);
    EXPECT_EQ(Lumo_SFXController::Instance, controller);
    EXPECT_TRUE(music->isPlaying());
    // A clip started anew would count from zero again, while one that played on is past the time
    // noted before the reload.
    EXPECT_GT(music->time(), playedBefore) << "the reload does not restart the loop";
}

TEST_F(RaceScenery, DeveloperPanelsStayHiddenUntilTheirKey) {
    // Key state is static, so it is cleared before and after the test to keep presses from leaking
    // between tests.
    kiln::Input::Reset();
    kiln::ScriptedInput keys;
    world().AddService(keys);
    // The pointer argument only lets the compiler deduce T; callers pass null and it is never
    // read. The search is told to include inactive objects, as the panels start out hidden.
    const auto panel = [&]<class T>(T*) -> kiln::Entity* {
        T* found = world().Find<T>(true);
        return found ? &found->entity() : nullptr;
    };
    kiln::Entity* accel = panel(static_cast<AccelValue*>(nullptr));
    kiln::Entity* gravity = panel(static_cast<DebugGravity*>(nullptr));
    kiln::Entity* camera = panel(static_cast<CameraDebug*>(nullptr));
    ASSERT_TRUE(accel && gravity && camera);
    EXPECT_FALSE(accel->activeSelf());
    EXPECT_FALSE(gravity->activeSelf());
    EXPECT_FALSE(camera->activeSelf());

    BallManager* bm = session->player();
    const float minY = bm->minYValue;
    // A press takes two frames, one with the key down and one with it up. Without the release, the
    // second F1 below would not count as a new press.
    const auto press = [&](kiln::Key key) {
        keys.PressKey(key);
        world().Step(kFrame);
        keys.ReleaseKey(key);
        world().Step(kFrame);
    };
    press(kiln::Key::F1);
    press(kiln::Key::F2);
    EXPECT_TRUE(accel->activeSelf());
    EXPECT_TRUE(gravity->activeSelf());
    EXPECT_FALSE(camera->activeSelf());
    const kiln::InputField* value = accel->Get<AccelValue>()->Value.get();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->text(), "50") << "the field shows the racer's value";
    EXPECT_FLOAT_EQ(bm->minYValue, minY) << "showing the gravity panel leaves the racer as it was";
    // The same key toggles: F1 opened the panel above and closes it here.
    press(kiln::Key::F1);
    EXPECT_FALSE(accel->activeSelf());
    // The scripted input is a local of this test while the world lives on until TearDown, so it
    // must be taken out before it goes out of scope.
    world().RemoveService(keys);
    kiln::Input::Reset();
}

}  // namespace
