// The race's crash, in the shipped scene: slamming into the sand kills the
// player's racer and loses the race (loss dialogue, revive offer); a bad
// landing is only a bad landing; the landing zone takes any dive.
#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "core/entity.h"
#include "framework/fade_system.h"
#include "framework/game_manager.h"
#include "framework/save_data.h"
#include "game/ad_services.h"
#include "game/game_route.h"
#include "game/race_content.h"
#include "game/race_session.h"
#include "mediation/vantor.h"
#include "menus/lumo_gameplay.h"
#include "menus/lumo_main_menu.h"
#include "physics/collider_shapes.h"
#include "race/ball_manager.h"
#include "race/dunes_manager.h"
#include "race/slam_crash_judge.h"
#include "race/touch_source.h"
#include "race/world_graphics_manager.h"
#include "render/sprite.h"
#include "storage/data_folder.h"
#include "storage/preference_store.h"
#include "support/temp_data_folder.h"
#include "support/fresh_session.h"
#include "ui/image.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A careless player: presses on every way down through the air, so the
// racer dives steeply into whatever sand comes next.
struct DiveOnTheWayDown : TouchSource {
    const GameRoute* route = nullptr;
    bool touching() const override {
        const BallManager* bm = route ? route->player() : nullptr;
        return bm && bm->rigid && !bm->isGround && bm->rigid->velocity().y < 0.0f;
    }
};

struct Held : TouchSource {
    bool touching() const override { return true; }
};

const SlamCrashJudge& Judge(kiln::World& world) {
    const SlamCrashJudge* judge = world.Find<SlamCrashJudge>();
    EXPECT_NE(judge, nullptr) << "the race scene holds the crash judge";
    // Without one the test has failed already; its figures read as nothing.
    static const SlamCrashJudge missing;
    return judge ? *judge : missing;
}

// The shipped route on a track where the diver slams into a dune, played
// from the main menu until the player's racer is dead or has landed.
class RouteCrash : public ::testing::Test, protected FreshSession {
protected:
    RouteCrash() {
        diver.route = &route;
        route.SetTouchSource(&diver);
        ads.Start();
    }
    bool PlayUntilTheRacerIsDown() {
        kiln::World& world = route.world();
        const bool onMenu = world.RunUntil([&] {
            route.AfterFrame();
            route.AnswerConsent();
            const FadeSystem* fade = FadeSystem::Instance;
            return Lumo_MainMenu::instance && Lumo_MainMenu::instance->isActiveAndEnabled() &&
                   !(fade && fade->fading()) && Vantor::Instance && Vantor::Instance->IsRewardedVideoAvailable();
        }, 15.0);
        if (!onMenu) return false;
        Lumo_MainMenu::instance->PlayGame();
        return world.RunUntil([&] {
            route.AfterFrame();
            return route.player() && (route.player()->dead || route.player()->Landed);
        }, 60.0);
    }
    GameRoute route{3};
    DiveOnTheWayDown diver;
    AdServices ads{route.world()};  // the rewarded video of the revive offer
};

TEST_F(RouteCrash, DivingIntoTheDunesCrashesAndTheLossDialogueOffersTheRevive) {
    kiln::World& world = route.world();
    ASSERT_TRUE(PlayUntilTheRacerIsDown());
    BallManager* player = route.player();
    ASSERT_TRUE(player->dead) << "landed; hardest hit " << Judge(world).hardestHit;
    EXPECT_FALSE(player->Landed);
    EXPECT_GE(Judge(world).hardestHit, Judge(world).crashSpeedLoss);
    EXPECT_FALSE(player->BallObject->activeSelf()) << "the death sequence hides the ball";
    // What the player sees of it too, from the next frame: the scene's ball
    // and the character's look on it.
    world.Step(kFrame);
    const kiln::Entity* ball = WorldGraphicsManager::instance ? WorldGraphicsManager::instance->scene_ball.get() : nullptr;
    ASSERT_NE(ball, nullptr);
    int looksShown = ball->Get<kiln::Sprite>()->enabled();
    for (const kiln::Transform* child : ball->transform().children()) {
        const auto* look = child->entity().Get<kiln::Sprite>();
        looksShown += look && look->enabled() && child->entity().activeInHierarchy();
    }
    EXPECT_EQ(looksShown, 0);

    Lumo_GamePlay* flow = Lumo_GamePlay::instance;
    ASSERT_NE(flow, nullptr);
    EXPECT_STREQ(flow->outcome(), "loss") << "GameLoose reached the level flow";
    EXPECT_TRUE(flow->ReviveButton->activeSelf()) << "the revive offer runs from the crash";
    ASSERT_TRUE(world.RunUntil([&] {
        route.AfterFrame();
        return flow->GameLooseDialogue->activeSelf();
    }, 10.0));
    EXPECT_FALSE(flow->GameWinDialogue->activeSelf());
}

TEST_F(RouteCrash, ARevivedRacerIsWatchedForStallsAgain) {
    kiln::World& world = route.world();
    ASSERT_TRUE(PlayUntilTheRacerIsDown());
    BallManager* player = route.player();
    ASSERT_TRUE(player->dead);
    for (int i = 0; i < 3; ++i) world.Step(kFrame);
    EXPECT_FALSE(player->stallChecking()) << "the check ends with the death";

    Lumo_GamePlay* flow = Lumo_GamePlay::instance;
    ASSERT_NE(flow, nullptr);
    flow->Revive();
    EXPECT_FALSE(player->dead);
    EXPECT_TRUE(player->stallChecking()) << "the new life is checked as the first was";
    for (int i = 0; i < 30 && !player->dead && !player->Landed; ++i) {
        world.Step(kFrame);
        EXPECT_TRUE(player->stallChecking() || player->dead) << "frame " << i;
    }
}

// The race as the headless run plays it, at level 1.
class SessionCrash : public ::testing::Test {
protected:
    void SetUp() override {
        SaveData::Instance = std::make_shared<SaveData>();
        GameManager::Instance().distanceCovered = 0;
    }
    void TearDown() override {
        session.reset();
        SaveData::Instance.reset();
    }
    void Start(uint64_t seed) {
        session = std::make_unique<RaceSession>(seed);
        session->world().Step(kFrame);
        session->StartPlayer();
    }
    void RunToTheEnd() {
        kiln::World& world = session->world();
        while (!session->finished() && world.time().time < 120.0) world.Step(kFrame);
    }
    TempDataFolder data;
    std::unique_ptr<RaceSession> session;
};

TEST_F(SessionCrash, ABadLandingWithoutTouchIsNoCrash) {
    Start(2);
    const SlamCrashJudge& judge = Judge(session->world());
    EXPECT_FLOAT_EQ(judge.crashSpeedLoss, ShippedRaceContent()->crashSpeedLoss);
    RunToTheEnd();
    BallManager* player = session->player();
    ASSERT_NE(player, nullptr);
    EXPECT_GE(session->tally().bad, 1) << "this track gives the idle racer a bad landing";
    EXPECT_GT(judge.hardestHit, 4.0f) << "a rough contact, past a bad landing's speed loss";
    EXPECT_LT(judge.hardestHit, judge.crashSpeedLoss);
    EXPECT_FALSE(player->dead);
    EXPECT_TRUE(player->Landed);
}

// The same dive, down at 25 m/s and forward at 10, placed over the dunes
// and over the landing zone's floor: a crash on the dunes, a landing in the
// zone.
TEST_F(SessionCrash, ADiveCrashesOnTheDunesButLandsInTheLandingZone) {
    struct Case {
        const char* where;
        bool overTheZone;
        bool crashes;
    };
    for (const Case c : {Case{"the middle of the dunes", false, true}, Case{"the landing zone", true, false}}) {
        SCOPED_TRACE(c.where);
        GameManager::Instance().distanceCovered = 0;
        Start(7);
        Held held;
        session->SetTouchSource(&held);
        kiln::World& world = session->world();
        for (int i = 0; i < 30; ++i) world.Step(kFrame);
        BallManager* player = session->player();
        ASSERT_TRUE(player && player->rigid && player->rigid->simulated());
        ASSERT_NE(DunesManager::instance, nullptr);
        std::vector<glm::vec2> surface;
        for (const kiln::Transform* t : DunesManager::instance->dunes) {
            if (const auto* chain = t->entity().Get<kiln::ChainCollider>()) {
                for (const glm::vec2& p : chain->builtPoints()) surface.push_back(glm::vec2(t->position()) + p);
            }
        }
        ASSERT_FALSE(surface.empty());
        std::sort(surface.begin(), surface.end(), [](glm::vec2 a, glm::vec2 b) { return a.x < b.x; });
        const float radius = ShippedRaceContent()->racer.radius;
        glm::vec2 at{0.0f};
        if (c.overTheZone) {
            at = {surface.back().x + 20.0f, ShippedRaceContent()->landingFloorY + radius + 1.5f};
        } else {
            // The face of a dune past the middle of the track: the surface climbs.
            for (size_t i = surface.size() / 2; i + 2 < surface.size(); ++i) {
                const glm::vec2 a = surface[i], b = surface[i + 2];
                if (b.x - a.x > 0.1f && (b.y - a.y) / (b.x - a.x) > 0.3f) {
                    at = {a.x - 1.0f, a.y + radius + 1.5f};
                    break;
                }
            }
            ASSERT_NE(at.x, 0.0f) << "no up-slope on this track";
        }
        player->transform().SetPosition(glm::vec3(at, 0.0f));
        player->rigid->SetVelocity({10.0f, -25.0f});
        for (int i = 0; i < 60 && !player->dead && !player->Landed; ++i) world.Step(kFrame);
        world.Step(kFrame);  // the end sequence's frame
        EXPECT_EQ(player->dead, c.crashes) << "hardest hit " << Judge(world).hardestHit;
        EXPECT_EQ(player->Landed, !c.crashes);
        EXPECT_TRUE(session->finished());
        if (!c.crashes) {
            EXPECT_GT(GameManager::Instance().distanceCovered, 0) << "the landing counts its distance";
        }
        session.reset();
    }
}

}  // namespace
