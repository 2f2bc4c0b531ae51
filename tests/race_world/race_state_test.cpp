/*
 * Checks the race's score counters and its menu, game and game-over states. ScoreHandler loads its
 * lasting counters from the preference store when created and writes them back as they change,
 * while the score of the current game stays in memory. PembleGameManager holds the state,
 * GUIManager shows the matching panel, and GameEventsCollection passes game events on to both the
 * state keeper and the scores. ScoreCounters tests the handler alone; RaceState wires the whole
 * group, where the order of sound and panel at game over matters.
 */
#include <gtest/gtest.h>

#include "core/world.h"
#include "menus/gui_manager.h"
#include "menus/sounds_manager.h"
#include "menus/main_menu_gui.h"
#include "race/game_events_collection.h"
#include "race/pemble_game_manager.h"
#include "race/score_handler.h"
#include "storage/preference_store.h"
#include "support/temp_data_folder.h"
#include "ui/text.h"

namespace {

using kiln::Entity;
using kiln::PreferenceStore;
using kiln::World;

// The default of -999 lets a missing key be told apart from a stored 0.
int Stored(const char* key) {
    return PreferenceStore::Current().GetInt(key, -999);
}

struct ScoreCounters : ::testing::Test {
    TempDataFolder folder;
    // Held by pointer so that a test can destroy the world and build a second one. The folder is
    // declared first and therefore outlives it.
    std::unique_ptr<World> world = std::make_unique<World>();

    ScoreHandler& MakeHandler() { return world->Create("Score").Add<ScoreHandler>(); }
};

TEST_F(ScoreCounters, LoadFromTheirKeysWithZeroForMissingOnes) {
    // Keys are written before the handler is created, because it reads them at that moment.
    PreferenceStore::Current().SetInt("HIGHSCORE", 12);
    PreferenceStore::Current().SetInt("SPECIALPOINTS", 4);
    ScoreHandler& s = MakeHandler();
    EXPECT_EQ(ScoreHandler::instance, &s);
    EXPECT_EQ(s.highScore, 12);
    EXPECT_EQ(s.specialPoints, 4);
    EXPECT_EQ(s.lifetimeScore, 0);
    EXPECT_EQ(s.numberOfGames, 0);
}

TEST_F(ScoreCounters, HighScoreIsStoredTheMomentItIsExceeded) {
    PreferenceStore::Current().SetInt("HIGHSCORE", 7);
    PreferenceStore::Current().SetInt("LIFETIMESCORE", 100);
    ScoreHandler& s = MakeHandler();
    // A score of 5 stays under the record of 7, but the lifetime total still grows from 100 to
    // 105.
    s.increaseScore(5);
    EXPECT_EQ(s.highScore, 7);
    EXPECT_EQ(Stored("HIGHSCORE"), 7);
    EXPECT_EQ(Stored("LIFETIMESCORE"), 105);
    // The second 5 brings the game to 10, which passes 7 and is stored without waiting for the
    // game to end.
    s.increaseScore(5);
    EXPECT_EQ(s.highScore, 10);
    EXPECT_EQ(Stored("HIGHSCORE"), 10);
    EXPECT_EQ(Stored("LIFETIMESCORE"), 110);
    EXPECT_EQ(s.score, 10);
}

TEST_F(ScoreCounters, AGameOfZeroPointsLeavesTheHighScoreAlone) {
    PreferenceStore::Current().SetInt("HIGHSCORE", 3);
    ScoreHandler& s = MakeHandler();
    s.increaseScore(0);
    s.reset();
    EXPECT_EQ(s.highScore, 3);
    EXPECT_EQ(Stored("HIGHSCORE"), 3);
    ScoreHandler& fresh = world->Create("Score2").Add<ScoreHandler>();
    // Removing the key after the handler has loaded exposes any needless write: storing the high
    // score unconditionally would bring the key back.
    PreferenceStore::Current().DeleteKey("HIGHSCORE");
    fresh.increaseScore(0);
    EXPECT_FALSE(PreferenceStore::Current().HasKey("HIGHSCORE")) << "0 is not above 0: nothing stored";
}

TEST_F(ScoreCounters, SpecialPointsMayGoBelowZero) {
    ScoreHandler& s = MakeHandler();
    s.increaseSpecialPoints(2);
    // Spending is not clamped: 2 - 5 leaves -3, and that negative value is stored as it is.
    s.removeSpecialPoints(5);
    EXPECT_EQ(s.specialPoints, -3);
    EXPECT_EQ(Stored("SPECIALPOINTS"), -3);
}

TEST_F(ScoreCounters, ResetClearsTheGameButNotTheCounters) {
    ScoreHandler& s = MakeHandler();
    s.increaseScore(4);
    s.increaseSecondaryScore(2);
    s.incrementNumberOfGames();
    // Clears the two scores of the running game only; the record, the lifetime total and the game
    // count must survive.
    s.reset();
    EXPECT_EQ(s.score, 0);
    EXPECT_EQ(s.secondaryScore, 0);
    EXPECT_EQ(s.highScore, 4);
    EXPECT_EQ(s.lifetimeScore, 4);
    EXPECT_EQ(s.numberOfGames, 1);
}

TEST_F(ScoreCounters, SurviveARestartOfTheGame) {
    ScoreHandler& s = MakeHandler();
    s.increaseScore(6);
    s.increaseSpecialPoints(3);
    s.incrementNumberOfGames();
    // The old handler has to be gone before the store restarts, so that what the new one loads can
    // come only from saved data.
    world.reset();
    folder.Restart();
    world = std::make_unique<World>();
    ScoreHandler& again = MakeHandler();
    EXPECT_EQ(again.highScore, 6);
    EXPECT_EQ(again.lifetimeScore, 6);
    EXPECT_EQ(again.specialPoints, 3);
    EXPECT_EQ(again.numberOfGames, 1);
    // The score of a single game is not among the saved counters, so it begins again at 0.
    EXPECT_EQ(again.score, 0);
    EXPECT_EQ(ScoreHandler::instance, &again);
}

// A race scene's template layer: state keeper, events, scores and panels.
struct RaceState : ::testing::Test {
    TempDataFolder folder;
    World world;
    PembleGameManager* game = nullptr;
    GameEventsCollection* events = nullptr;
    ScoreHandler* scores = nullptr;
    GUIManager* gui = nullptr;
    MainMenuGUI* mainMenu = nullptr;
    Entity* inGamePanel = nullptr;
    Entity* gameOverPanel = nullptr;
    Entity* mainMenuPanel = nullptr;
    kiln::Text* highscoreText = nullptr;
    SoundsManager* sounds = nullptr;

    // Records how many game-over sounds were asked for when the game-over panel shows.
    struct SoundsSeenOnShow : kiln::Component {
        SoundsManager* sounds = nullptr;
        // Stays at -1 until the panel is enabled with a SoundsManager set.
        int seen = -1;
        // Runs while the panel is being shown and freezes the call count at that instant: 1 means
        // the sound was asked for first, 0 would mean the panel came first.
        void OnEnable() override { seen = sounds ? sounds->gameOverSoundCalls : -1; }
    };
    SoundsSeenOnShow* panelProbe = nullptr;

    void SetUp() override {
        Entity& root = world.Create("GameManager");
        sounds = &world.Create("SoundsManager").Add<SoundsManager>();
        game = &root.Add<PembleGameManager>();
        events = &root.Add<GameEventsCollection>();
        scores = &root.Add<ScoreHandler>();
        gui = &world.Create("GUI").Add<GUIManager>();
        inGamePanel = &world.Create("InGameGUI", &gui->transform());
        gameOverPanel = &world.Create("GameOverGUI", &gui->transform());
        inGamePanel->SetActive(false);
        gameOverPanel->SetActive(false);
        gui->inGameGUI = inGamePanel->weak();
        gui->gameOverGUI = gameOverPanel->weak();
        // The panel is already inactive here, and sounds is set before a test shows it.
        panelProbe = &gameOverPanel->Add<SoundsSeenOnShow>();
        panelProbe->sounds = sounds;

        world.BeginBuild();
        mainMenuPanel = &world.Create("MainMenuGUI", &gui->transform());
        highscoreText = &world.Create("Best", &mainMenuPanel->transform()).Add<kiln::Text>();
        // The label's starting text serves as a prefix: the menu later adds the high score, giving
        // "BEST 4".
        highscoreText->SetText("BEST ");
        mainMenu = &mainMenuPanel->Add<MainMenuGUI>();
        mainMenu->highscoreText = highscoreText->weak<kiln::Text>();
        world.EndBuild();
        gui->mainMenuGUI = mainMenuPanel->weak();
    }
};

TEST_F(RaceState, PlayButtonIsIgnoredInTheFirstHalfSecond) {
    struct Case {
        double secondsAfterStart;
        bool starts;
    };
    // Times count from the start of the scene, so the loop runs only the difference to the
    // previous case. The last two cases lie on either side of 0.5 s.
    const Case cases[] = {{0.0, false}, {0.25, false}, {0.45, false}, {0.55, true}};
    double t = 0.0;
    for (const Case& k : cases) {
        world.RunFor(k.secondsAfterStart - t, 0.01);
        t = k.secondsAfterStart;
        mainMenu->OnPlayButtonClick();
        EXPECT_EQ(game->gameState == PembleGameManager::GameState::game, k.starts) << t;
        EXPECT_EQ(scores->numberOfGames, k.starts ? 1 : 0) << t;
        EXPECT_EQ(mainMenuPanel->activeSelf(), !k.starts) << t;
        EXPECT_EQ(inGamePanel->activeSelf(), k.starts) << t;
    }
    EXPECT_TRUE(events->gameStarted);
    // One stored game after four clicks shows that the three early ones were not counted.
    EXPECT_EQ(Stored("NUMBEROFGAMES"), 1);
}

TEST_F(RaceState, StartClearsTheLastGameAndTheOneMoreChance) {
    // Gets past the half second in which starting is refused.
    world.RunFor(0.6, 0.02);
    EXPECT_EQ(world.time().targetFrameRate, 60);
    scores->increaseScore(3);
    scores->increaseSecondaryScore(1);
    game->oneMoreChanceUsed = true;
    game->StartGame();
    EXPECT_EQ(scores->score, 0);
    EXPECT_EQ(scores->secondaryScore, 0);
    EXPECT_FALSE(game->oneMoreChanceUsed);
    // The record of 3 was set by the game just cleared and must outlast it.
    EXPECT_EQ(scores->highScore, 3);
}

TEST_F(RaceState, CountdownStopsAtMinusOne) {
    world.RunFor(3.0, 0.1);
    EXPECT_LE(game->timeForStartGame, -1.0f);
    // The countdown may overshoot by at most one step: with steps of 0.1 it ends between -1.1 and
    // -1, and then stays there for the rest of the 3 s.
    EXPECT_GT(game->timeForStartGame, -1.0f - 0.1f - 1e-4f);
}

TEST_F(RaceState, GameOverSetsTheStateAtOnceAndThePanelsAfterHalfASecond) {
    world.RunFor(0.6, 0.02);
    game->StartGame();
    events->GameOver();
    // The state changes inside the call, so other code sees the game as over while the in-game
    // panel is still showing.
    EXPECT_EQ(game->gameState, PembleGameManager::GameState::gameover);
    // Checks at 0.45 s and again at 0.55 s bracket the delay of half a second.
    world.RunFor(0.45, 0.01);
    EXPECT_FALSE(gameOverPanel->activeSelf());
    EXPECT_TRUE(inGamePanel->activeSelf());
    EXPECT_EQ(sounds->gameOverSoundCalls, 0);
    world.RunFor(0.1, 0.01);
    EXPECT_TRUE(gameOverPanel->activeSelf());
    EXPECT_FALSE(inGamePanel->activeSelf());
    EXPECT_EQ(sounds->gameOverSoundCalls, 1);
    EXPECT_EQ(panelProbe->seen, 1) << "the sound hook comes before the panel";
}

TEST_F(RaceState, GameOverWithoutDelayRunsItsStepsAtOnceInOrder) {
    world.RunFor(0.6, 0.02);
    game->StartGame();
    // With no delay the world is not stepped before the checks, so the sound and both panel
    // changes must finish within this call.
    game->GameOver(0.0f);
    EXPECT_EQ(sounds->gameOverSoundCalls, 1);
    EXPECT_TRUE(gameOverPanel->activeSelf());
    EXPECT_FALSE(inGamePanel->activeSelf());
    EXPECT_EQ(panelProbe->seen, 1);
}

TEST_F(RaceState, MainMenuPanelPutsTheStateBackToMenu) {
    world.RunFor(0.6, 0.02);
    game->StartGame();
    game->GameOver(0.0f);
    // Showing the menu panel changes the state as well as the display, so leaving game over needs
    // no separate call.
    gui->ShowMainMenuGUI();
    EXPECT_EQ(game->gameState, PembleGameManager::GameState::menu);
    EXPECT_TRUE(mainMenuPanel->activeSelf());
}

TEST_F(RaceState, EventsReachTheScoreKeeper) {
    events->IncreasePoint(4);
    events->GetSpecialPoints(2);
    EXPECT_EQ(scores->score, 4);
    EXPECT_EQ(scores->specialPoints, 2);
    // The scores change at once, but the label is checked after a frame has passed. It shows 4
    // because the first points of a fresh store are also the record.
    world.Step(0.02);
    EXPECT_EQ(highscoreText->text(), "BEST 4");
}

}  // namespace
