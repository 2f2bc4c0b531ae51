// The shipped route, headless: the race scene holds and connects its
// panels, and whole rounds played by autoplay credit exactly what the
// dialogues show.
#include "game/game_route.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/ad_timer.h"
#include "framework/fade_system.h"
#include "framework/game_manager.h"
#include "framework/lumo_interface_controller.h"
#include "framework/lumo_save_system.h"
#include "framework/save_data.h"
#include "game/characters.h"
#include "menus/lumo_game_settings.h"
#include "menus/lumo_gameplay.h"
#include "menus/lumo_main_menu.h"
#include "menus/lumo_player_selection.h"
#include "menus/lumo_store_manager.h"
#include "storage/data_folder.h"
#include "storage/preference_store.h"
#include "support/fresh_session.h"
#include "ui/text.h"

namespace {

class RouteTest : public ::testing::Test, protected FreshSession {
protected:
    // True once the main menu is active and no fade is running. The instances are looked up on
    // each call because they come and go with the scenes, and a missing fade system counts as not
    // fading.
    bool AtMenu() {
        const FadeSystem* fade = FadeSystem::Instance;
        return Lumo_MainMenu::instance && Lumo_MainMenu::instance->isActiveAndEnabled() && !(fade && fade->fading());
    }
};

TEST_F(RouteTest, TheSplashFadesToTheRaceSceneWhichHoldsAndConnectsItsPanels) {
    GameRoute route(3);
    kiln::World& world = route.world();
    EXPECT_EQ(world.activeScene(), "SplashScreen");
    // The predicate also does work: it answers the consent question on each check, since the route
    // would otherwise have to wait for a player. Ten seconds is the limit.
    ASSERT_TRUE(world.RunUntil([&] {
        route.AnswerConsent();
        return AtMenu();
    }, 10.0));
    EXPECT_EQ(world.activeScene(), "GamePlay");

    Lumo_InterfaceController* ui = Lumo_InterfaceController::Instance;
    ASSERT_NE(ui, nullptr);
    // The handles are tested before they are followed, because the lines below dereference them.
    ASSERT_TRUE(ui->MainMenu && ui->PlayerSelection && ui->GamePlay);
    EXPECT_TRUE(ui->MainMenu->activeSelf());
    EXPECT_FALSE(ui->PlayerSelection->activeSelf());
    EXPECT_FALSE(ui->GamePlay->activeSelf());
    EXPECT_EQ(ui->MainMenu->Get<Lumo_MainMenu>(), Lumo_MainMenu::instance);
    auto* selection = ui->PlayerSelection->Get<Lumo_PlayerSelection>();
    auto* flow = ui->GamePlay->Get<Lumo_GamePlay>();
    ASSERT_TRUE(selection && flow);
    // One racer look per character, each on the player's ball.
    EXPECT_GE(ShippedCharacters().size(), 4u);
    EXPECT_EQ(selection->Players.size(), ShippedCharacters().size());
    EXPECT_EQ(flow->Players.size(), selection->Players.size());
    for (const auto& p : flow->Players) EXPECT_TRUE(p.PlayerObject);
    EXPECT_TRUE(Lumo_MainMenu::instance->SettingsScreen->Get<Lumo_GameSettings>());
    EXPECT_TRUE(Lumo_StoreManager::Instance && Lumo_StoreManager::Instance->entity().persistent());
    EXPECT_TRUE(Lumo_LeaderboardManager::Instance && AdTimer::Instance);
    EXPECT_EQ(Lumo_StoreManager::Instance->VirtualItems.size(), 2u);
}

TEST_F(RouteTest, TheChosenCharacterRacesAndTheCounterStartsTheRace) {
    GameRoute route(3);
    route.EnableRaceAutoplay();
    kiln::World& world = route.world();
    ASSERT_TRUE(world.RunUntil([&] {
        route.AfterFrame();
        route.AnswerConsent();
        return AtMenu();
    }, 10.0));
    // An index from 0, so 2 is the third character; it has to be set before the race panel starts.
    GameManager::Instance().CurrentPlayer = 2;
    Lumo_MainMenu::instance->PlayGame();
    Lumo_MainMenu::instance->PlayGame();  // a second tap starts nothing more
    ASSERT_TRUE(world.RunUntil([&] { return Lumo_GamePlay::instance && Lumo_GamePlay::instance->isActiveAndEnabled(); }, 5.0));
    Lumo_GamePlay* flow = Lumo_GamePlay::instance;
    // Read as soon as the panel is active, before the count has moved on from 3.
    EXPECT_EQ(flow->StartCounterText->text(), "3");
    for (size_t i = 0; i < flow->Players.size(); ++i) {
        EXPECT_EQ(flow->Players[i].PlayerObject->activeSelf(), i == 2) << i;
    }
    EXPECT_EQ(flow->Players[2].PlayerObject->name(), ShippedCharacters()[2].name);
}

// Records what the dialogue shows and what the save holds after each race, then works out the
// expected totals separately and compares them round by round.
TEST_F(RouteTest, TenAutoplayRoundsCreditExactlyTheRewardsShown) {
    GameRoute route(11);
    route.EnableRaceAutoplay();
    route.EnableMenuAutoplay(10);
    struct Round {
        std::string outcome;
        int shown;  // the reward text, plus the coins counted in the race for a win
        int coinsAfter;
        int level, lastDistance, distanceToCover, distance;
    };
    std::vector<Round> rounds;
    // The texts are read first, while the dialogue still shows them. Replacing the save object
    // before loading means that the recorded figures come from the file and not from memory.
    route.onRaceSettled = [&](GameRoute&) {
        const Lumo_GamePlay* flow = Lumo_GamePlay::instance;
        const bool win = std::string(flow->outcome()) == "win";
        int shown = std::stoi(flow->RewardText->text());
        if (win) shown += std::stoi(flow->ScoreText->text());
        SaveData::Instance = std::make_shared<SaveData>();  // read back from the file
        Lumo_SaveSystem::LoadProgress();
        const SaveData& s = *SaveData::Instance;
        rounds.push_back({flow->outcome(), shown, s.Coins, s.Level, s.LastDistanceCovered, s.DistanceToCover,
                          GameManager::Instance().EndDistanceScore});
    };
    kiln::World& world = route.world();
    ASSERT_TRUE(world.RunUntil([&] {
        route.AfterFrame();
        // The tenth race settles before its dialogue is left, so the run goes on until the menu is
        // back.
        return rounds.size() == 10 && AtMenu();
    }, 3000.0));

    // The values of a new save: no coins, level 1 and 1000 to cover.
    int coins = 0, level = 1, last = 0, budget = 1000;
    for (const Round& r : rounds) {
        SCOPED_TRACE(rounds.size());
        coins += r.shown;
        EXPECT_EQ(r.coinsAfter, coins);
        // A round that is not won still pays its reward, but leaves level, distance and budget
        // alone.
        if (r.outcome == "win") {
            // The count-up: a level each time the budget fills, then the
            // whole race distance counts towards the new level.
            // The scene counts with DistanceSpeed 3, a step longer each frame.
            int counted = 0, length = 1;
            // Steps of 3, 6, 9 and so on add up to 975 after 25 frames and 1053 after 26. From
            // last 0 and budget 1000, a distance of 1200 gains a level at 1053: the count
            // restarts, the budget becomes 1300 and last ends at 1200. A distance of 1040 ends the
            // loop at 1053 before the budget is checked again, so the level comes at the start of
            // the next win.
            while (counted < r.distance) {
                if (last + counted < budget) {
                    // After a new level length is 0, and the minimum of 1 keeps the count moving.
                    counted += std::max(1, length * 3);
                    ++length;
                } else {
                    counted = 0;
                    budget += 300;
                    last = 0;
                    ++level;
                    length = 0;
                }
            }
            last += r.distance;
        }
        EXPECT_EQ(r.level, level);
        EXPECT_EQ(r.lastDistance, last);
        EXPECT_EQ(r.distanceToCover, budget);
    }
    // Makes sure that the ten rounds reached the level-up branch at least once.
    EXPECT_GT(level, 1);
}

}  // namespace
