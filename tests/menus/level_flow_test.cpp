/*
 * Plays races through the in-race panel and checks what a win, loss, revive, pause or early exit
 * pays and saves. A test switches the panel on, gives the GameManager singleton a score and
 * distance, reports the outcome there, and steps the world past the dialogue delay and the
 * distance count-up. Coins, level and distance are then read from the shared save data, at times
 * after loading it afresh. Much of the checking is about paying once, however the delayed steps
 * are cut short or repeated.
 */
#include "menus/lumo_gameplay.h"

#include <gtest/gtest.h>

#include "framework/fade_system.h"
#include "framework/lumo_settings.h"
#include "framework/lumo_interface_controller.h"
#include "framework/lumo_save_system.h"
#include "menus/flow_fixture.h"
#include "services/native_dialog.h"

namespace {

using Ostrel::Lumo::RewardMultipliers;

class GamePlayFlowTest : public FlowTest {
protected:
    // The race panel with its level flow, shown by Start().
    GamePlayFlowTest() {
        // Registering the scene lets a reload run Build again, which points panel and gp at the
        // new objects. Pointers copied from them before a reload must not be used after it.
        world.RegisterScene("GamePlay", [this](kiln::World& w) { Build(w); });
        world.LoadSceneNow("GamePlay");
    }
    void Build(kiln::World& w) {
        panel = &w.Create("GamePlay");
        // The panel stays inactive while it is wired, so a test can still change settings on gp
        // before Start() switches it on.
        panel->SetActive(false);
        gp = &panel->Add<Lumo_GamePlay>();
        gp->ScoreText = NewText(*panel, "Score");
        gp->RewardText = NewText(*panel, "Reward");
        gp->CurrentLevelText = NewText(*panel, "CurrentLevel");
        gp->NextLevelText = NewText(*panel, "NextLevel");
        gp->DistanceProgressText = NewText(*panel, "DistanceText");
        gp->DistanceProgressFill = NewImage(*panel, "DistanceFill");
        gp->StartCounterObject = NewObject(*panel, "StartCounter");
        gp->StartCounterText = NewText(*panel, "StartCounterText");
        gp->PauseDialogue = NewObject(*panel, "Pause");
        gp->GameWinDialogue = NewObject(*panel, "Win");
        gp->GameLooseDialogue = NewObject(*panel, "Loss");
        gp->RewardPanel = NewObject(*panel, "RewardPanel");
        gp->ReviveButton = NewObject(*panel, "Revive");
        gp->EnableRewardSystem = true;
        // This amount is the base of the expected coins in the tests: a plain win or loss pays 10.
        gp->GameReward.BaseAmount = 10;
        // The dialogues come one second after the outcome. That is why the tests run for 1.05 s or
        // more when they want one, and act at once when they want to get in before it.
        gp->GameWinDelay = 1.0f;
        gp->GameLooseDelay = 1.0f;
        gp->DistanceSpeed = 5.0f;
        auto& ui = w.Create("Interface").Add<Lumo_InterfaceController>();
        ui.DontOverrideActivation = true;
        ui.GamePlay = panel->weak();
    }
    // Also used to restart the panel within one test. The time scale is set back to 1 first
    // because a settled win leaves the world at the pause scale.
    void Start() {
        world.time().timeScale = 1.0f;
        panel->SetActive(true);
        world.Step(1.0 / 60.0);
    }
    // Wins with d feet and runs until the count-up has ended.
    void WinAndSettle(int d) {
        // The distance has to be in place before the win is reported, since the win is what turns
        // it into progress. The 30.0 bounds the wait should the count-up not settle.
        GameManager::Instance().distanceCovered = d;
        GameManager::Instance().GameWin();
        world.RunUntil([this] { return gp->settled(); }, 30.0);
    }
    kiln::Entity* panel = nullptr;
    Lumo_GamePlay* gp = nullptr;
};

TEST_F(GamePlayFlowTest, StartCounterShowsThreeTwoOneGoInRealTimeThenHides) {
    gp->EnableStartCounter = true;
    int completed = 0;
    GameManager::Instance().OnStartCounterCompleted.Add([&] { ++completed; });
    world.time().timeScale = 0.0f;  // a paused game still counts down
    Start();
    EXPECT_EQ(gp->StartCounterText->text(), "3");
    // The first label, 3, is up after Start, so these are the labels after one, two and three
    // further seconds. A fourth second hides the counter.
    const char* expected[] = {"2", "1", "GO"};
    for (const char* text : expected) {
        Run(1.0);
        EXPECT_EQ(gp->StartCounterText->text(), text);
    }
    EXPECT_TRUE(gp->StartCounterObject->activeSelf());
    Run(1.0);
    EXPECT_FALSE(gp->StartCounterObject->activeSelf());
    EXPECT_EQ(completed, 1);
}

// The field picked is the number of coins collected in the race, and credited is the total the
// save should hold afterwards.
struct RewardCase {
    RewardMultipliers multiplier;
    int level;
    int picked;
    bool win;
    int credited;
};

TEST_F(GamePlayFlowTest, RewardsByLevelByScoreAndForALoss) {
    // The base of 10 is multiplied by the level (10 * 4 = 40) or by the score (10 * 7 = 70), and a
    // win adds the 7 coins picked up. A loss pays the bare 10, whatever the level.
    const RewardCase cases[] = {
        {RewardMultipliers::Level, 4, 7, true, 40 + 7},
        {RewardMultipliers::Score, 1, 7, true, 70 + 7},
        {RewardMultipliers::Level, 3, 7, false, 10},  // picked-up coins of a lost race are not paid
    };
    for (const RewardCase& c : cases) {
        SCOPED_TRACE(c.credited);
        // A new save starts each case without coins, so the final balance equals what this case
        // credited.
        save() = SaveData();
        save().Level = c.level;
        // Far more than the 10 feet raced, so the win can't use up the budget and change the level
        // on which the reward depends.
        save().DistanceToCover = 100000;
        gp->GameReward.MultiplierCondition = c.multiplier;
        panel->SetActive(false);
        Start();
        GameManager::Instance().Score = c.picked;
        if (c.win) {
            WinAndSettle(10);
        } else {
            GameManager::Instance().GameLoose();
            // A loss has no count-up to wait for; 1.2 s gets past the one-second delay.
            Run(1.2);
        }
        EXPECT_EQ(save().Coins, c.credited);
        EXPECT_EQ(gp->creditedCoins(), c.credited);
        // The reward label leaves out the coins picked up: in the first case 47 are credited and
        // it reads 40.
        EXPECT_EQ(gp->RewardText->text(), std::to_string(c.credited - (c.win ? c.picked : 0)));
        EXPECT_TRUE(gp->RewardPanel->activeSelf());
        // The file holds what the flow credited.
        SaveData::Instance = std::make_shared<SaveData>();
        Lumo_SaveSystem::LoadProgress();
        EXPECT_EQ(save().Coins, c.credited);
    }
}

TEST_F(GamePlayFlowTest, TheDistanceBudgetRaisesTheLevelAndTheCountRestarts) {
    // 900 + 250 = 1150 passes the budget of 1000, so the level goes up and the budget grows by
    // 300. The new count is this race's 250, not the 150 left over.
    save().LastDistanceCovered = 900;
    save().DistanceToCover = 1000;
    Start();
    WinAndSettle(250);
    EXPECT_EQ(save().Level, 2);
    EXPECT_EQ(save().DistanceToCover, 1300);
    EXPECT_EQ(save().LastDistanceCovered, 250);
    EXPECT_EQ(GameManager::Instance().distanceCovered, 0);
    EXPECT_EQ(gp->DistanceProgressText->text(), "250 ft / 1300 ft");
    EXPECT_FLOAT_EQ(world.time().timeScale, LumoSettings::GetPauseTimeScale());
}

TEST_F(GamePlayFlowTest, TheCountUpEndsEvenWhenItsSpeedTruncatesToZero) {
    // Cut to a whole number, 0.5 is 0, and a count-up adding 0 per frame would not reach 120. The
    // limit of 400 frames, under 7 s, turns such a hang into a failure.
    gp->DistanceSpeed = 0.5f;
    Start();
    GameManager::Instance().distanceCovered = 120;
    GameManager::Instance().GameWin();
    Run(1.1);
    int frames = 0;
    while (!gp->settled() && frames < 400) {
        world.Step(1.0 / 60.0);
        ++frames;
    }
    EXPECT_TRUE(gp->settled());
    EXPECT_EQ(save().LastDistanceCovered, 120);
}

// Leaving has to credit the win itself, as the dialogue that would normally follow the delay won't
// come up any more.
TEST_F(GamePlayFlowTest, LeavingBeforeTheWinDialogueCreditsTheWinExactlyOnce) {
    Start();
    GameManager::Instance().Score = 5;
    GameManager::Instance().distanceCovered = 300;
    GameManager::Instance().GameWin();
    gp->LoadMainMenu();  // before the delay has shown the dialogue
    gp->LoadMainMenu();  // a second tap does nothing
    EXPECT_EQ(save().Coins, 10 + 5);
    EXPECT_EQ(save().LastDistanceCovered, 300);
    ASSERT_NE(FadeSystem::Instance, nullptr);
    EXPECT_EQ(FadeSystem::Instance->queued(), 0u);  // one reload, pending
    Run(2.0);  // the fade covers, the scene reloads: nothing is paid again
    SaveData::Instance = std::make_shared<SaveData>();
    Lumo_SaveSystem::LoadProgress();
    EXPECT_EQ(save().Coins, 15);
    EXPECT_EQ(save().LastDistanceCovered, 300);
}

TEST_F(GamePlayFlowTest, RestartingThePanelCreditsWhatIsPendingAndStartsClean) {
    Start();
    GameManager::Instance().distanceCovered = 400;
    GameManager::Instance().GameWin();
    Run(1.05);  // the dialogue is up, the count-up runs
    ASSERT_TRUE(gp->DistanceUpdate);
    // No frame passes between switching off and on, so the pending win has to be credited within
    // these two calls.
    panel->SetActive(false);
    panel->SetActive(true);
    EXPECT_EQ(save().Coins, 10);
    EXPECT_EQ(save().LastDistanceCovered, 400);
    EXPECT_FALSE(gp->DistanceUpdate);
    EXPECT_EQ(gp->distanceValue, 0);
    EXPECT_EQ(gp->length, 1);
    EXPECT_FALSE(gp->GameEnded);
    Run(3.0);  // the stopped sequences of the old level stay stopped
    EXPECT_FALSE(gp->GameWinDialogue->activeSelf());
    EXPECT_EQ(save().Coins, 10);
}

// A loss is paid once per race even if a revive leads to another one, so the coins stay at 10. The
// win that ends the race still earns its own 10, which makes 20.
TEST_F(GamePlayFlowTest, ARevivedRaceCanBeWonAndALossRewardIsPaidOnce) {
    Start();
    GameManager::Instance().GameLoose();
    Run(1.2);
    EXPECT_EQ(save().Coins, 10);
    gp->Revive();
    EXPECT_FALSE(gp->GameEnded);
    EXPECT_FALSE(gp->GameLooseDialogue->activeSelf());
    GameManager::Instance().GameLoose();  // crashes again
    Run(1.2);
    EXPECT_EQ(save().Coins, 10);
    gp->Revive();
    GameManager::Instance().distanceCovered = 50;
    GameManager::Instance().GameWin();
    world.RunUntil([this] { return gp->settled(); }, 30.0);
    EXPECT_EQ(save().Coins, 20);
    EXPECT_STREQ(gp->outcome(), "win");
}

TEST_F(GamePlayFlowTest, ARevivePendingLossIsNeverPaid) {
    Start();
    GameManager::Instance().GameLoose();
    gp->Revive();  // before the loss dialogue
    // Outlasts the one-second delay, so a loss sequence that survived the revive would have paid
    // by now.
    Run(2.0);
    EXPECT_EQ(save().Coins, 0);
    EXPECT_FALSE(gp->GameLooseDialogue->activeSelf());
}

TEST_F(GamePlayFlowTest, TheFirstOutcomeIsFinalAndPauseActsOncePerTap) {
    Start();
    GameManager::Instance().GameWin();
    GameManager::Instance().GameLoose();
    GameManager::Instance().GameWin();
    EXPECT_STREQ(gp->outcome(), "win");
    // One play is counted for three reported outcomes, so the later two had no effect here either.
    EXPECT_EQ(GameManager::Instance().PlayCount, 1);
    // With no placements defined, a pause that takes effect logs a warning. One logged line for
    // two taps shows that the second did nothing.
    NoPlacements();
    gp->PauseGame();
    gp->PauseGame();
    EXPECT_EQ(Logged("Placement not defined for PauseScreen in LumoSettings !"), 1);
    EXPECT_TRUE(gp->PauseDialogue->activeSelf());
    EXPECT_FLOAT_EQ(world.time().timeScale, LumoSettings::GetPauseTimeScale());
    gp->ResumeGame();
    gp->ResumeGame();
    EXPECT_FALSE(gp->PauseDialogue->activeSelf());
    EXPECT_FLOAT_EQ(world.time().timeScale, LumoSettings::GetDefaultTimeScale());
}

TEST_F(GamePlayFlowTest, TheRatingPromptShowsOnceFromLevelTwo) {
    Start();
    WinAndSettle(10);
    EXPECT_TRUE(kiln::NativeDialog::OpenDialogs(world).empty());
    // The first win was at level 1 and showed no prompt. Raising the level by hand is quicker than
    // racing the distance for it.
    save().Level = 2;
    panel->SetActive(false);
    Start();
    WinAndSettle(10);
    EXPECT_EQ(kiln::NativeDialog::OpenDialogs(world).size(), 1u);
    EXPECT_TRUE(save().RateShowed);
    panel->SetActive(false);
    Start();
    WinAndSettle(10);
    // This is still the dialog left open by the second win; RateShowed keeps a third win from
    // adding another.
    EXPECT_EQ(kiln::NativeDialog::OpenDialogs(world).size(), 1u);
}

TEST_F(GamePlayFlowTest, AnOutOfRangeCharacterFallsBackToTheFirstRacer) {
    kiln::Entity& a = world.Create("A");
    kiln::Entity& b = world.Create("B");
    gp->Players = {{a.weak()}, {b.weak()}};
    gp->DeactivateOnStart = true;
    // Just indexes 0 and 1 exist in Players, so using 7 unchecked would read past the end.
    GameManager::Instance().CurrentPlayer = 7;
    Start();
    EXPECT_TRUE(a.activeSelf());
    EXPECT_FALSE(b.activeSelf());
}

}  // namespace
