/*
 * Runs menu panels and the select-menu camera move frame by frame in a small hand-built world.
 * PanelsTest hangs one entity per panel on a GUIManager, calls the button handlers directly and
 * reads back time scale, game state and active flags. GameMenuTest does the same for GameMenu,
 * watching the main camera's position and the two menu entities. Both fixtures run the base set-up
 * first, create their components between BeginBuild and EndBuild, and step one frame, so a test
 * body starts in a scene that has already run once.
 */
#include <gtest/gtest.h>

#include "audio/audio_listener.h"
#include "menus/game_menu.h"
#include "menus/gui_manager.h"
#include "menus/main_menu_gui.h"
#include "menus/pause_gui.h"
#include "menus/shop_gui.h"
#include "menus/tutorial_gui.h"
#include "menus_fixture.h"
#include "race/camera_manager.h"
#include "race/pemble_game_manager.h"
#include "race/score_handler.h"
#include "render/camera.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

class PanelsTest : public MenusTest {
protected:
    // The base set-up has to come first: it points the data path at an empty folder and drops the
    // loaded preferences, so the components created below do not start from another test's saved
    // values.
    void SetUp() override {
        MenusTest::SetUp();
        world.BeginBuild();
        game = &world.Create("Game").Add<PembleGameManager>();
        scores = &world.Create("Scores").Add<ScoreHandler>();
        kiln::Entity& root = world.Create("GUI");
        gui = &root.Add<GUIManager>();
        pause = &Panel<PauseGUI>(root, gui->pauseGUI);
        tutorial = &Panel<TutorialGUI>(root, gui->tutorialGUI);
        main = &Panel<MainMenuGUI>(root, gui->mainMenuGUI);
        Panel<OneMoreChanceGUI>(root, gui->oneMoreChanceGUI);
        Panel<GameOverGUI>(root, gui->gameOverGUI);
        world.Create("InGame", &root.transform());
        // InGame carries no panel component, so it does not go through Panel() and its handle is
        // fetched by name from the root's children.
        gui->inGameGUI = root.transform().Find("InGame")->entity().weak();
        world.Create("SoundsManager").Add<SoundsManager>();
        world.EndBuild();
        world.Step(kFrame);
    }
    // Creates a child of the root, puts its weak handle into the given GUIManager slot and returns
    // the new component. Each child has the same name, "Panel", so code reaches one through its
    // slot and not by a name search.
    template <class T>
    T& Panel(kiln::Entity& root, kiln::Weak<kiln::Entity>& slot) {
        kiln::Entity& e = world.Create("Panel", &root.transform());
        slot = e.weak();
        return e.Add<T>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(kFrame);
    }
    // Borrowed pointers, set in SetUp; the entities behind them belong to the world.
    PembleGameManager* game = nullptr;
    ScoreHandler* scores = nullptr;
    GUIManager* gui = nullptr;
    PauseGUI* pause = nullptr;
    TutorialGUI* tutorial = nullptr;
    MainMenuGUI* main = nullptr;
};

TEST_F(PanelsTest, ClosingThePauseAlwaysResumesAtFullSpeed) {
    // Starting at half speed separates the two possible results: the pause remembers 0.5, but
    // closing has to give 1.0 and not the remembered value.
    world.time().timeScale = 0.5f;
    gui->ShowPauseGUI();
    EXPECT_FLOAT_EQ(pause->timeScaleBeforePause, 0.5f);
    EXPECT_FLOAT_EQ(world.time().timeScale, 0.0f);
    EXPECT_TRUE(pause->entity().activeSelf());
    pause->OnCloseButtonClick();
    EXPECT_FLOAT_EQ(world.time().timeScale, 1.0f);
    EXPECT_FALSE(pause->entity().activeSelf());
}

TEST_F(PanelsTest, TheTutorialOpensByItselfOncePerInstallation) {
    // Closed by hand first, so that an open panel further down can only come from
    // ShowIfNeverAppeared.
    tutorial->entity().SetActive(false);
    EXPECT_FALSE(tutorial->tutorialShown());
    tutorial->ShowIfNeverAppeared();
    EXPECT_TRUE(tutorial->entity().activeSelf());
    EXPECT_FLOAT_EQ(world.time().timeScale, 0.0f);
    tutorial->OnCloseButtonClick();
    EXPECT_FLOAT_EQ(world.time().timeScale, 1.0f);
    // Drops the preferences held in memory. The next call can only know about the first showing
    // from what was written to the file.
    Restart();
    tutorial->ShowIfNeverAppeared();
    EXPECT_FALSE(tutorial->entity().activeSelf()) << "shown once already";
    gui->ShowTutorialGUI();
    EXPECT_TRUE(tutorial->entity().activeSelf()) << "the button opens it every time";
    gui->HideTutorialGUI();
    EXPECT_FLOAT_EQ(world.time().timeScale, 1.0f);
}

TEST_F(PanelsTest, TheTutorialsSoundButtonLasts) {
    gui->ShowTutorialGUI();
    tutorial->OnSoundButtonClick();
    // Game time is set running before the frames, so the silence is checked in normal play and not
    // just with time stopped.
    world.time().timeScale = 1.0f;
    Frames(3);
    EXPECT_FLOAT_EQ(kiln::AudioListener::volume(), 0.0f) << "still silent frames later";
    EXPECT_FALSE(SoundsManager::audioEnabled);
    tutorial->OnSoundButtonClick();
    Frames(1);
    EXPECT_FLOAT_EQ(kiln::AudioListener::volume(), 1.0f);
}

TEST_F(PanelsTest, PlayIsIgnoredWhileTheSceneSettlesAndCountsADoubleTapOnce) {
    // Only the single frame from SetUp has passed, about 0.017 s, so this click falls inside the
    // 0.5 s wait.
    main->OnPlayButtonClick();
    EXPECT_EQ(scores->numberOfGames, 0) << "within the first 0.5 s";
    EXPECT_EQ(game->gameState, PembleGameManager::GameState::menu);
    // 40 frames are about 0.67 s, which is past the wait. The two clicks that follow have no frame
    // between them, so the second must be refused by state that the first one changed at once.
    Frames(40);
    main->OnPlayButtonClick();
    main->OnPlayButtonClick();
    EXPECT_EQ(scores->numberOfGames, 1);
    EXPECT_EQ(game->gameState, PembleGameManager::GameState::game);
    EXPECT_FALSE(main->entity().activeSelf());
    gui->ShowMainMenuGUI();
    EXPECT_EQ(game->gameState, PembleGameManager::GameState::menu);
}

TEST_F(PanelsTest, GivingUpTheOneMoreChanceShowsGameOverAtOnce) {
    kiln::Entity* chance = gui->oneMoreChanceGUI.get();
    gui->ShowOneMoreChanceGUI();
    // No frame is stepped after this call, so the panel switch and the game state have to change
    // inside the handler itself.
    chance->Get<OneMoreChanceGUI>()->OnGameOverButtonClick();
    EXPECT_FALSE(chance->activeSelf());
    EXPECT_TRUE(game->oneMoreChanceUsed);
    EXPECT_EQ(game->gameState, PembleGameManager::GameState::gameover);
    EXPECT_TRUE(gui->gameOverGUI->activeSelf());
}

class GameMenuTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        world.BeginBuild();
        kiln::Entity& cam = world.Create("Camera");
        // CameraAt() looks the camera up through Camera::Main, and this tag marks it as the main
        // one.
        cam.SetTag("MainCamera");
        cam.transform().SetPosition({3.0f, 2.0f, -10.0f});
        cam.Add<kiln::Camera>();
        camera = &cam.Add<CameraManager>();
        select = &world.Create("Select");
        mainMenu = &world.Create("Main");
        select->SetActive(false);
        menu = &world.Create("GameMenu").Add<GameMenu>();
        menu->selectMenu = select->weak();
        menu->mainMenu = mainMenu->weak();
        world.EndBuild();
        // Done before the first step, so that CameraManager's frame work cannot shift the camera
        // from (3, 2, -10), which the tests compare exactly.
        camera->SetEnabled(false);  // the race camera stays out of the way here
        world.Step(kFrame);
    }
    glm::vec3 CameraAt() { return kiln::Camera::Main(world)->transform().position(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(kFrame);
    }
    CameraManager* camera = nullptr;
    kiln::Entity* select = nullptr;
    kiln::Entity* mainMenu = nullptr;
    GameMenu* menu = nullptr;
};

TEST_F(GameMenuTest, TheMoveTakesItsTimeEndsOnTheMenuViewAndSwitchesMenusAtTheEnd) {
    menu->ActivateSelectMenu();
    EXPECT_TRUE(camera->isOnSelectMenu);
    Frames(20);  // 0.33 s
    EXPECT_FALSE(select->activeSelf()) << "not before the end";
    EXPECT_TRUE(mainMenu->activeSelf());
    // The move has to end between frame 20 (0.33 s) and frame 22 (0.37 s). The menu view lies 5
    // units above the start, y 2 + 5 = 7, and the exact comparison needs the end position to be
    // reached and not just approached.
    Frames(2);
    EXPECT_EQ(CameraAt(), glm::vec3(3.0f, 7.0f, -10.0f));
    EXPECT_TRUE(select->activeSelf());
    EXPECT_FALSE(mainMenu->activeSelf());

    menu->DeactivateSelectMenu();
    EXPECT_TRUE(camera->isOnSelectMenu) << "the race camera waits for the way back";
    Frames(22);
    EXPECT_EQ(CameraAt(), glm::vec3(3.0f, 2.0f, -10.0f));
    EXPECT_FALSE(select->activeSelf());
    EXPECT_TRUE(mainMenu->activeSelf());
    EXPECT_FALSE(camera->isOnSelectMenu);
}

TEST_F(GameMenuTest, ASecondActivationKeepsTheFirstPositionsAndANewMoveStopsTheOld) {
    menu->ActivateSelectMenu();
    Frames(10);
    // Comes in mid-move, with the camera between y 2 and y 7. Taking the positions afresh here
    // would store that halfway height as the normal one, and the way back would end too high.
    menu->ActivateSelectMenu();
    EXPECT_EQ(menu->cameraNormalPosition, glm::vec3(3.0f, 2.0f, -10.0f));
    EXPECT_EQ(menu->cameraMenuPosition, glm::vec3(3.0f, 7.0f, -10.0f));
    EXPECT_EQ(world.routines().CountOwnedBy(menu), 1u);
    menu->DeactivateSelectMenu();
    EXPECT_EQ(world.routines().CountOwnedBy(menu), 1u);
    // 30 frames are 0.5 s, longer than one move, so an old move still running would show up as a
    // wrong camera height or an open select menu.
    Frames(30);
    EXPECT_EQ(CameraAt(), glm::vec3(3.0f, 2.0f, -10.0f));
    EXPECT_FALSE(select->activeSelf());
}

TEST_F(GameMenuTest, ADeactivationBeforeTheFirstActivationDoesNothing) {
    // No activation has recorded a normal position yet, so a move back would have no valid target.
    menu->DeactivateSelectMenu();
    Frames(30);
    EXPECT_EQ(CameraAt(), glm::vec3(3.0f, 2.0f, -10.0f));
    EXPECT_FALSE(menu->moving());
    EXPECT_TRUE(mainMenu->activeSelf());
    EXPECT_FALSE(select->activeSelf());
}

}  // namespace
