// The shipped "GamePlay" scene, built as the program builds it (RaceSession:
// the window, the headless run and the benchmarks use it): every race piece
// is in it and connected, and the race camera keeps its own values in world
// units.
#include <algorithm>
#include <iterator>
#include <memory>

#include <gtest/gtest.h>

#include "core/entity.h"
#include "core/world.h"
#include "framework/game_manager.h"
#include "framework/save_data.h"
#include "game/race_feedback.h"
#include "game/race_session.h"
#include "game/race_templates.h"
#include "menus/sounds_manager.h"
#include "race/ball_manager.h"
#include "race/bonus_lines_manager.h"
#include "race/camera_manager.h"
#include "race/coins_rotator.h"
#include "race/messages.h"
#include "race/pemble_game_manager.h"
#include "race/world_graphics_manager.h"
#include "render/animation.h"
#include "render/animator.h"
#include "render/camera.h"
#include "render/sprite.h"
#include "support/temp_data_folder.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/rect_transform.h"
#include "ui/text.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Every test gets its own data folder and a fresh seed-7 session with autoplay switched on but the
// racer not yet started. Tests that need a moving racer call StartPlayer() themselves, after a
// first frame.
struct GamePlayScene : ::testing::Test {
    TempDataFolder data;
    std::unique_ptr<RaceSession> session;

    void SetUp() override {
        SaveData::Instance = std::make_shared<SaveData>();
        GameManager::Instance().distanceCovered = 0;
        session = std::make_unique<RaceSession>(7);
        session->EnableAutoplay();
    }
    void TearDown() override {
        // The session is ended first, so that its world is torn down while the save data still
        // exists.
        session.reset();
        SaveData::Instance.reset();
    }
    kiln::World& world() { return session->world(); }
    // Frames have a fixed length, so counts convert to time: 90 frames are 1.5 seconds.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) world().Step(kFrame);
    }
    // This is the ball the scene draws, held by the world graphics manager, and not the player's
    // physics body; the camera test moves the body and checks that this one follows.
    kiln::Entity& Ball() {
        kiln::Entity* ball = WorldGraphicsManager::instance ? WorldGraphicsManager::instance->scene_ball.get() : nullptr;
        EXPECT_NE(ball, nullptr);
        return *ball;
    }
};

TEST_F(GamePlayScene, HoldsTheFeedbackPiecesConnectedToTheRace) {
    Run(1);
    ASSERT_NE(Messages::instance, nullptr);
    // The loop goes over the addresses of the references, so the first dereference gives the
    // reference and the second the text it points to.
    for (const auto* text : {&Messages::instance->landingMessage, &Messages::instance->pointMessage,
                             &Messages::instance->skyMessage}) {
        ASSERT_TRUE(*text);
        // Drawn by a canvas: the text lies under one.
        EXPECT_NE((*text)->entity().GetInParent<kiln::Canvas>(), nullptr);
    }
    EXPECT_TRUE(Messages::instance->landingMessageAnimation);
    EXPECT_TRUE(Messages::instance->pointMessageAnimation);
    EXPECT_TRUE(Messages::instance->skyMessageAnimation);

    ASSERT_NE(BonusLinesManager::instance, nullptr);
    const BonusLinesManager& lines = *BonusLinesManager::instance;
    ASSERT_TRUE(lines.topLine);
    ASSERT_TRUE(lines.skyLine);
    ASSERT_TRUE(lines.bottomLineSprite);
    EXPECT_FLOAT_EQ(lines.topLine->transform().position().y, kTopLineY);
    EXPECT_FLOAT_EQ(lines.skyLine->transform().position().y, kSkyLineY);
    EXPECT_GT(lines.bottomLineSpriteStartColor.a, 0.0f);

    // The combo caption is on the player's racer and shows each combo step.
    BallManager* player = session->player();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->BoostText);
    ASSERT_TRUE(player->BoostAnim);
    // The step is set directly, without a race: the caption text and the trigger count change
    // within the call, while the animator needs frames to enter its state, hence the run before
    // the last two checks.
    player->SetBoostAnim(3);
    EXPECT_EQ(player->BoostText->text(), "AWESOME  <color=#EC7C2B>x3</color>");
    EXPECT_EQ(player->BoostAnim->TriggerCount("Boost"), 1);
    Run(10);
    EXPECT_TRUE(player->BoostAnim->IsInState("Boost"));
    EXPECT_GT(player->BoostText->transform().localScale().x, 0.5f) << "the caption pops up";
}

TEST_F(GamePlayScene, CameraKeepsItsOwnValuesInWorldUnits) {
    kiln::Entity* camera = world().FindWithTag("MainCamera");
    ASSERT_NE(camera, nullptr);
    auto* cm = camera->Get<CameraManager>();
    ASSERT_NE(cm, nullptr);
    // With a parent, the camera's position would depend on that parent's transform, and the
    // heights below would no longer be plain world values.
    EXPECT_EQ(camera->transform().parent(), nullptr) << "heights are the world's";
    EXPECT_FLOAT_EQ(cm->xOffset, 3.0f);
    EXPECT_FLOAT_EQ(cm->maxCamY, 12.0f);
    EXPECT_FLOAT_EQ(cm->minCamY, 2.4f);
    EXPECT_FLOAT_EQ(cm->maxCamOrtographic, 12.0f);
    EXPECT_FLOAT_EQ(cm->minCamOrtographic, 4.0f);
    EXPECT_FLOAT_EQ(cm->maxBallY, 10.0f);
    EXPECT_FLOAT_EQ(cm->minBallY, 3.0f);
    EXPECT_FLOAT_EQ(cm->hitShakes, 10.0f);
    EXPECT_FLOAT_EQ(cm->hitShakeTime, 0.025f);

    // The expected values follow from the limits above: the ball's height is held to 3..10, and
    // the share is (height - 3) / 10. At 6.5 that is 0.35, so the camera stands at 2.4 + 0.35 *
    // 9.6 = 5.76 with size 4 + 0.35 * 8 = 6.8. Height 1 gives the same as 3, and 14 the same as
    // 10, where the share is 0.7.
    const struct {
        float ballHeight, cameraHeight, size;
    } cases[] = {{3.0f, 2.4f, 4.0f}, {1.0f, 2.4f, 4.0f}, {6.5f, 5.76f, 6.8f}, {10.0f, 9.12f, 9.6f}, {14.0f, 9.12f, 9.6f}};
    kiln::Transform& body = session->player()->transform();
    for (const auto& c : cases) {
        // The racer waits at the start (not simulated), so it stays where it is put.
        body.SetPosition({5.0f, c.ballHeight, 0.0f});
        // The camera gets 1.5 seconds to come to rest at each height before it is measured.
        Run(90);
        // The drawn ball is checked first, so that a ball that did not follow the body is not
        // mistaken for a camera error.
        ASSERT_NEAR(Ball().transform().position().y, c.ballHeight, 1e-4f);
        EXPECT_NEAR(camera->transform().position().y, c.cameraHeight, 1e-3f) << c.ballHeight;
        EXPECT_NEAR(camera->Get<kiln::Camera>()->orthographicSize, c.size, 1e-3f) << c.ballHeight;
        // The racer's x of 5 plus the camera's xOffset of 3.
        EXPECT_NEAR(camera->transform().position().x, 5.0f + 3.0f, 1e-3f);
    }
}

TEST_F(GamePlayScene, CoinsFarFromTheCameraStayCollectable) {
    Run(1);
    session->StartPlayer();
    Run(5);  // the coins settle once the hills are in the physics world
    std::vector<CoinsRotator*> coins = world().FindAll<CoinsRotator>();
    ASSERT_FALSE(coins.empty());
    const float cameraX = world().FindWithTag("MainCamera")->transform().position().x;
    // The coin with the largest x is the one farthest ahead along the track.
    CoinsRotator* far = *std::max_element(coins.begin(), coins.end(), [](CoinsRotator* a, CoinsRotator* b) {
        return a->transform().position().x < b->transform().position().x;
    });
    // The distance is asserted because the test would prove nothing with a coin near the camera.
    ASSERT_GT(far->transform().position().x - cameraX, 100.0f);
    EXPECT_TRUE(far->isActiveAndEnabled());
    const int score = GameManager::Instance().Score;
    // The racer is put right on the coin instead of being played there, so the result does not
    // depend on the route it flies.
    session->player()->transform().SetPosition(far->transform().position());
    Run(2);
    EXPECT_EQ(GameManager::Instance().Score, score + 1);
    // Exactly one coin has gone from the search, so the pickup took this coin and left the others.
    EXPECT_EQ(world().FindAll<CoinsRotator>().size(), coins.size() - 1);
}

TEST_F(GamePlayScene, ARaceShowsItsMessagesAndEndsInGameOver) {
    Run(1);
    session->StartPlayer();
    const BallManager* player = session->player();
    ASSERT_NE(player, nullptr);
    // The bottom line fades in with the start.
    Run(40);
    // 40 frames are two thirds of a second, by which time the fade must be more than half done.
    EXPECT_GT(BonusLinesManager::instance->bottomLineSprite->color.a, 0.5f);
    while (!session->finished() && world().time().time < 120.0) world().Step(kFrame);
    // The loop can also end at the 120-second limit or with a lost race; the checks below need a
    // landing.
    ASSERT_TRUE(player->Landed);
    EXPECT_GT(session->tally().perfect + session->tally().smooth, 0);
    Run(90);  // the game-over steps and the bottom line's fade
    const Messages& m = *Messages::instance;
    EXPECT_GT(m.landingMessageAnimation->startCount(), 0);
    EXPECT_EQ(m.pointMessageAnimation->startCount(), 1) << "one burst of the run's coins";
    EXPECT_EQ(m.pointMessage->text(), "+" + std::to_string(GameManager::Instance().Score));
    // The caption is only required when the run had a combo of two or more, so a race without one
    // does not fail here.
    if (session->tally().bestCombo >= 2) {
        EXPECT_GT(player->BoostAnim->TriggerCount("Boost"), 0);
    }
    EXPECT_EQ(PembleGameManager::instance->gameState, PembleGameManager::GameState::gameover);
    ASSERT_NE(SoundsManager::instance, nullptr);
    // Exactly one call: the extra 90 frames after the finish would show a sound that is started
    // again.
    EXPECT_EQ(SoundsManager::instance->gameOverSoundCalls, 1);
    EXPECT_FLOAT_EQ(BonusLinesManager::instance->bottomLineSprite->color.a, 0.0f);
}

// No frame is run here: the panel is measured as the scene builds it.
TEST_F(GamePlayScene, StandingsPanelFitsItsRacersAndHidesTheWorld) {
    kiln::Entity* canvas = world().FindByName("RaceCanvas");
    ASSERT_NE(canvas, nullptr);
    kiln::Transform* standings = canvas->transform().Find("Standings");
    ASSERT_NE(standings, nullptr);
    kiln::Entity* panel = &standings->entity();
    const auto* rect = panel->Get<kiln::RectTransform>();
    const auto* image = panel->Get<kiln::Image>();
    ASSERT_NE(rect, nullptr);
    ASSERT_NE(image, nullptr);
    constexpr float kRacers = static_cast<float>(std::size(kRaceRacers));
    // Title, one row a racer and a margin: no empty half.
    EXPECT_LE(rect->sizeDelta.y, 130.0f + kRacers * 64.0f + 40.0f);
    // Together the two bounds leave 40 units of margin: with five racers the height must lie
    // between 130 + 5 * 64 = 450 and 490.
    EXPECT_GE(rect->sizeDelta.y, 130.0f + kRacers * 64.0f);
    // Full alpha is what keeps the race behind the panel from showing through.
    EXPECT_FLOAT_EQ(image->color.a, 1.0f);
}

}  // namespace
