/*
 * Exercises the session object inside a live world: what its first access creates, how it
 * announces initialization to several controllers, and how it passes score, reward and ending
 * calls to a level flow. The controllers here subscribe to the session and then ask it to
 * initialize, while the flow writes what it receives into text components or a flag, so a
 * forwarded call leaves something to check. A flow is found by InitializeGC, which therefore has
 * to follow the loading of its scene.
 */
#include "framework/game_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/world.h"
#include "framework/fade_system.h"
#include "framework/framework_fixture.h"
#include "framework/lumo_save_system.h"
#include "framework/lumo_sfx_controller.h"
#include "mediation/vantor.h"
#include "framework/level_flow.h"
#include "storage/files.h"
#include "ui/text.h"

namespace {
using kiln::World;

class GameManagerTest : public FrameworkTest {
protected:
    // Counts components whose entity has this name, not the entities themselves: an entity with
    // two components would add 2, and one without components nothing.
    int Named(const char* name) const {
        int n = 0;
        for (auto* e : world.FindAll<kiln::Component>(true)) n += e->entity().name() == name;
        return n;
    }
    // As a member of the derived fixture it is destroyed before the base destructor runs, so the
    // session reset there happens after the world and its entities are gone.
    World world;
};

TEST_F(GameManagerTest, FirstAccessCreatesPersistentFadeSystemAndVantorOnce) {
    world.RegisterScene("GamePlay", [](World& w) { w.Create("race"); });
    GameManager& first = GameManager::Instance();
    EXPECT_EQ(Named("FadeSystem"), 1);
    EXPECT_EQ(Named("Vantor"), 1);
    ASSERT_NE(FadeSystem::Instance, nullptr);
    ASSERT_NE(Vantor::Instance, nullptr);

    // Comparing addresses shows that a second access returns the same object instead of building
    // another.
    EXPECT_EQ(&GameManager::Instance(), &first);
    // Replacing the scene and running a frame gives scene-bound entities the chance to go. Counts
    // that stay at 1 show that both survived and that neither was created a second time.
    world.LoadSceneNow("GamePlay");
    world.Step(0.02);
    EXPECT_EQ(Named("FadeSystem"), 1);
    EXPECT_EQ(Named("Vantor"), 1);
    EXPECT_TRUE(FadeSystem::Instance && !FadeSystem::Instance->destroyed());
    EXPECT_TRUE(Vantor::Instance && !Vantor::Instance->destroyed());
}

TEST_F(GameManagerTest, ExistingWrapperMeansOnlyTheFadeSystemIsCreated) {
    // The wrapper sits on an entity with another name, so the count by name can tell a newly
    // created one (1) from the one already there (0), while the search by type finds the existing
    // one.
    world.Create("SceneWrapper").Add<Vantor>();
    GameManager::Instance();
    EXPECT_EQ(Named("FadeSystem"), 1);
    EXPECT_EQ(Named("Vantor"), 0);
    EXPECT_EQ(world.FindAll<Vantor>().size(), 1u);
}

TEST_F(GameManagerTest, SecondPersistentInstancesDestroyThemselvesAtOnce) {
    GameManager::Instance();
    FadeSystem* fade = FadeSystem::Instance;
    Vantor* wrapper = Vantor::Instance;
    kiln::Entity& extraFade = world.Create("FadeSystem");
    extraFade.Add<FadeSystem>();
    kiln::Entity& extraWrapper = world.Create("Vantor");
    extraWrapper.Add<Vantor>();
    // Checked before any Step: the duplicate has to mark its entity as destroyed while it is being
    // added, not on a later frame.
    EXPECT_TRUE(extraFade.destroyed());
    EXPECT_TRUE(extraWrapper.destroyed());
    world.Step(0.02);
    // Removing the duplicates must neither clear nor redirect the static pointers, which still
    // have to lead to the first instances after the frame.
    EXPECT_EQ(FadeSystem::Instance, fade);
    EXPECT_EQ(Vantor::Instance, wrapper);
    EXPECT_EQ(world.FindAll<FadeSystem>().size(), 1u);
}

// A controller that needs the save record, in the usual one-shot form.
class SaveUser : public kiln::Component {
public:
    int runs = 0;
    int coinsSeen = -1;
    void OnCreate() override {
        // Subscribes before asking for initialization, so the announcement cannot slip past in
        // between. The handle is kept because Initialized has to remove exactly this subscription.
        handle = GameManager::Instance().OnGameInitialized.Add([this] { Initialized(); });
        GameManager::Instance().InitializeGame();
    }
    void Initialized() {
        // Leaves the list before doing anything else, so another announcement, such as one asked
        // for by a second controller, does not run this one again.
        GameManager::Instance().OnGameInitialized.Remove(handle);
        ++runs;
        if (deleteSaveFile) kiln::files::Delete(Lumo_SaveSystem::GetSavePath());
        // A value of -1 means the callback ran without a record, which a real count of 0 could not
        // express.
        coinsSeen = SaveData::Instance ? SaveData::Instance->Coins : -1;
    }
    CallbackList::Handle handle = 0;
    // Set by the test after Add has returned, so it counts only if the callback runs later than
    // the creation of the component.
    bool deleteSaveFile = false;
};

TEST_F(GameManagerTest, TwoControllersInOneFrameReadTheSaveOnceAndRunOnceEach) {
    SaveData saved;
    saved.Coins = 77;
    SaveData::Instance = std::make_shared<SaveData>(saved);
    ASSERT_TRUE(Lumo_SaveSystem::SaveProgress());
    // With the record dropped, the file is the only place the 77 can still come from.
    SaveData::Instance.reset();

    SaveUser* first = nullptr;
    SaveUser* second = nullptr;
    world.RegisterScene("GamePlay", [&](World& w) {
        auto& a = w.Create("menu").Add<SaveUser>();
        // Between the two calls the file goes: a second load would recreate it.
        a.deleteSaveFile = true;
        auto& b = w.Create("race").Add<SaveUser>();
        first = &a;
        second = &b;
    });
    world.LoadSceneNow("GamePlay");
    world.RunFor(0.1);

    EXPECT_EQ(first->runs, 1);
    EXPECT_EQ(second->runs, 1);
    EXPECT_EQ(first->coinsSeen, 77);
    EXPECT_EQ(second->coinsSeen, 77);
    // The first callback deleted the file and nothing wrote it again, so the second controller got
    // its 77 from the record already in memory.
    EXPECT_FALSE(kiln::files::Exists(Lumo_SaveSystem::GetSavePath()));
    EXPECT_TRUE(GameManager::Instance().OnGameInitialized.empty());
}

TEST_F(GameManagerTest, StartCounterCompleteRaisesOnlyWhenSubscribed) {
    GameManager& gm = GameManager::Instance();
    gm.StartCounterComplete();  // nothing subscribed: nothing happens
    int calls = 0;
    gm.OnStartCounterCompleted.Add([&] { ++calls; });
    gm.StartCounterComplete();
    // The raise made before anyone subscribed is not kept for later: two raises give one call.
    EXPECT_EQ(calls, 1);
}

TEST_F(GameManagerTest, SfxControllerIsAvailableOnlyWhileItLives) {
    GameManager& gm = GameManager::Instance();
    EXPECT_FALSE(gm.IsSFXControllerAvailable());
    kiln::Entity& audio = world.Create("SFXController");
    audio.Add<Lumo_SFXController>();
    EXPECT_TRUE(gm.IsSFXControllerAvailable());
    world.Destroy(audio);
    EXPECT_FALSE(gm.IsSFXControllerAvailable());  // destroyed, even before removal
    world.Step(0.02);
    EXPECT_FALSE(gm.IsSFXControllerAvailable());
}

// A level flow of the test's own: the session must reach it through the
// framework's interface alone.
class RecordingFlow : public kiln::Component, public LevelFlow {
public:
    kiln::Weak<kiln::Text> ScoreText, RewardText;
    bool GameEnded = false;
    // Reads the score from the session instead of taking it as an argument, so the text is right
    // only if the session adds the points before it forwards the call.
    void UpdateScore() override { ScoreText->SetText(std::to_string(GameManager::Instance().Score)); }
    void GameWin() override { GameEnded = true; }
    // Both endings set the same flag, which tells that an ending arrived but not which one.
    void GameLoose() override { GameEnded = true; }
    void OverrideRewardsValue(int v) override { RewardText->SetText(std::to_string(v)); }
};

class LevelFlowTest : public GameManagerTest {
protected:
    LevelFlowTest() {
        // The builder runs when the scene is loaded, not when it is registered, so flow is filled
        // in by the LoadSceneNow call at the end of this constructor.
        world.RegisterScene("GamePlay", [this](World& w) {
            kiln::Entity& panel = w.Create("GamePlayPanel");
            flow = &panel.Add<RecordingFlow>();
            flow->ScoreText = w.Create("Score").Add<kiln::Text>().weak<kiln::Text>();
            flow->RewardText = w.Create("Reward").Add<kiln::Text>().weak<kiln::Text>();
        });
        world.RegisterScene("Other", [](World& w) { w.Create("elsewhere"); });
        world.LoadSceneNow("GamePlay");
    }
    // A plain pointer into the GamePlay scene. It must not be used once another scene has replaced
    // that one.
    RecordingFlow* flow = nullptr;
};

TEST_F(LevelFlowTest, ForwardsToTheRegisteredLevelFlow) {
    GameManager& gm = GameManager::Instance();
    gm.InitializeGC();
    gm.UpdateScore(1);
    EXPECT_EQ(gm.Score, 1);
    EXPECT_EQ(flow->ScoreText->text(), "1");  // the display sees the raised score
    // The argument is added to the score, not assigned: 1 and then another 1 show as 2.
    gm.UpdateScore(1);
    EXPECT_EQ(flow->ScoreText->text(), "2");

    gm.UpdateRewards(40);
    EXPECT_EQ(flow->RewardText->text(), "40");
    gm.GameWin();
    EXPECT_TRUE(flow->GameEnded);
}

TEST_F(LevelFlowTest, WithoutALevelFlowTheForwardersOnlyLog) {
    // The expected lines are kit logs, which the base fixture switches off.
    Ostrel::Shared::SharedUtils::EnableLogs = true;
    GameManager& gm = GameManager::Instance();
    gm.InitializeGC();
    world.LoadScene("Other");  // the level flow unloads; the reference must not be used
    world.Step(0.02);

    lines.clear();
    gm.UpdateScore(3);
    gm.GameWin();
    gm.GameLoose();
    gm.UpdateRewards(5);
    // The score rises by 3 even though there is no flow to show it.
    EXPECT_EQ(gm.Score, 3);
    EXPECT_EQ(CountLines(kiln::LogLevel::Info, "Lumo: UpdateScore: no level flow registered"), 1);
    EXPECT_EQ(CountLines(kiln::LogLevel::Info, "Lumo: GameWin: no level flow registered"), 1);
    EXPECT_EQ(CountLines(kiln::LogLevel::Info, "Lumo: GameLoose: no level flow registered"), 1);
    EXPECT_EQ(CountLines(kiln::LogLevel::Info, "Lumo: UpdateRewards: no level flow registered"), 1);

    gm.InitializeGC();  // still none in the loaded scenes
    gm.GameWin();
    // The recorded lines were not cleared in between, so this is the earlier GameWin line plus the
    // new one.
    EXPECT_EQ(CountLines(kiln::LogLevel::Info, "Lumo: GameWin: no level flow registered"), 2);
}

TEST_F(LevelFlowTest, InactiveLevelFlowIsNotRegistered) {
    // Has to come before InitializeGC, since it is the lookup that passes over an inactive flow.
    flow->entity().SetActive(false);
    GameManager& gm = GameManager::Instance();
    gm.InitializeGC();
    gm.GameLoose();
    EXPECT_FALSE(flow->GameEnded);
}

}  // namespace
