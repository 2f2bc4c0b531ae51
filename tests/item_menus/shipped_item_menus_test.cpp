// The shipped race scene carries the item menus, the panel layer and the
// score feed, connected to each other and to the race.
#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "framework/game_manager.h"
#include "framework/save_data.h"
#include "game/game_panels_scene.h"
#include "game/item_menus_scene.h"
#include "game/race_session.h"
#include "menus/button_select.h"
#include "menus/button_select_properties.h"
#include "menus/game_menu.h"
#include "menus/gui_manager.h"
#include "menus/item_menu.h"
#include "menus/item_selection_menu.h"
#include "menus/menu_scroller.h"
#include "menus/shop_handler.h"
#include "menus/shop_item.h"
#include "race/ball_manager.h"
#include "race/dunes_manager.h"
#include "race/race_score_feed.h"
#include "race/score_handler.h"
#include "race/world_graphics_manager.h"
#include "support/temp_data_folder.h"
#include "ui/rect_transform.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
using Cost = ButtonSelectProperties::CostType;

// SetUp leaves the scene unloaded, so a test can write preferences first and then call Load.
class ShippedScene : public ::testing::Test {
protected:
    void SetUp() override {
        SaveData::Instance = std::make_shared<SaveData>();
        // GameManager is reached through a static Instance and outlives a test, so a distance left
        // by an earlier race has to be cleared.
        GameManager::Instance().distanceCovered = 0;
    }
    void TearDown() override {
        // The scene goes while SaveData::Instance still exists. The other way round, it would be
        // torn down with the save data already gone.
        session.reset();
        SaveData::Instance.reset();
    }
    void Load() {
        session = std::make_unique<RaceSession>(7);
        // One step lets the scene's first frame run before a test looks at it.
        session->world().Step(kFrame);
    }
    // Valid only between Load and the session's reset, as it goes through the session pointer.
    kiln::World& world() { return session->world(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world().Step(kFrame);
    }
    // The selection menu starts switched off, and this lookup still has to find it.
    ItemSelectionMenu* Selection() { return world().Find<ItemSelectionMenu>(true); }
    // Rests the shown menu on item k and presses select.
    void Choose(int tab, int k) {
        // The menu must be shown and its tab activated before currentMenu is used, so the order of
        // these steps matters.
        ItemSelectionMenu* sel = Selection();
        sel->entity().SetActive(true);
        sel->ActivateMenu(tab);
        Frames(1);
        // Items lie 225 units apart and the strip moves left, so item 2 rests at -450.
        sel->currentMenu->entity().Get<kiln::RectTransform>()->anchoredPosition.x = -225.0f * static_cast<float>(k);
        // The select press acts on the item the strip rests on, so frames pass between moving it
        // and pressing.
        Frames(2);
        sel->SetItem(1);
        Frames(2);
    }

    // Declared before the session, so it is destroyed after it. It lasts the whole test, which
    // lets a second Load find what the first one stored.
    TempDataFolder folder;
    std::unique_ptr<RaceSession> session;
};

TEST_F(ShippedScene, HoldsThreeItemMenusWithEveryKindOfCondition) {
    Load();
    ItemSelectionMenu* sel = Selection();
    ASSERT_NE(sel, nullptr);
    // Asserted rather than expected, because the lines below index the three menus.
    ASSERT_EQ(sel->menus.size(), 3u);
    EXPECT_EQ(sel->menus[0]->menuType, ItemMenu::MenuType::balls);
    EXPECT_EQ(sel->menus[1]->menuType, ItemMenu::MenuType::grounds);
    EXPECT_EQ(sel->menus[2]->menuType, ItemMenu::MenuType::worlds);
    EXPECT_GE(sel->menus[0]->buttonsList.size(), 6u);
    EXPECT_GE(sel->menus[1]->buttonsList.size(), 3u);
    EXPECT_GE(sel->menus[2]->buttonsList.size(), 3u);
    // Sets drop duplicates: the kinds are counted across all three menus together, and two offers
    // sharing a name would leave fewer names than the sum of the offer lists.
    std::set<Cost> kinds;
    std::set<std::string> names;
    for (ItemMenu* m : sel->menus) {
        EXPECT_NE(m->menuScroller, nullptr);
        for (ButtonSelect* b : m->buttonsList) {
            ASSERT_NE(b->property, nullptr);
            kinds.insert(b->property->costType);
            names.insert(b->property->entity().name());
        }
    }
    EXPECT_EQ(kinds.size(), 5u) << "landing, games, score, lifetimescore and nothing";
    EXPECT_EQ(names.size(), BallOffers().size() + GroundOffers().size() + WorldOffers().size()) << "unique names";
    // The counter starts on the first item, so six balls would read "(1/6)".
    EXPECT_EQ(sel->infoTextButtons[0]->text(), "(1/" + std::to_string(BallOffers().size()) + ")");

    ASSERT_NE(GameMenu::instance, nullptr);
    EXPECT_EQ(GameMenu::instance->selectMenu.get(), &sel->entity());
    EXPECT_FALSE(sel->entity().activeSelf()) << "shown by the menu button";
}

TEST_F(ShippedScene, HoldsEveryPanelAndTheShop) {
    Load();
    GUIManager* gui = GUIManager::instance;
    ASSERT_NE(gui, nullptr);
    for (const auto* panel : {&gui->tutorialGUI, &gui->pauseGUI, &gui->shopGUI, &gui->gameOverGUI, &gui->mainMenuGUI,
                              &gui->oneMoreChanceGUI, &gui->inGameGUI})
        EXPECT_TRUE(*panel);
    ASSERT_NE(ShopHandler::instance, nullptr);
    gui->ShowShopGUI();
    // The shop's items are looked at only after it has been shown for two frames.
    Frames(2);
    ASSERT_GE(ShopHandler::instance->shopItems.size(), 5u);
    int priced = 0;
    // A price of 0 is a free item and does not count.
    for (const ShopItem* item : ShopHandler::instance->shopItems) priced += item->price > 0 ? 1 : 0;
    EXPECT_GE(priced, 4);
    EXPECT_NE(RaceScoreFeed::instance, nullptr);
}

TEST_F(ShippedScene, TheChosenBallGroundAndWorldDressTheRace) {
    // Stored before Load. 40 good landings cover the 10 and 15 asked below, even added together,
    // and 10 games meet the night world's condition exactly.
    kiln::PreferenceStore::Current().SetInt("SPECIALPOINTS", 40);
    kiln::PreferenceStore::Current().SetInt("NUMBEROFGAMES", 10);
    Load();
    WorldGraphicsManager* graphics = WorldGraphicsManager::instance;
    ASSERT_NE(graphics, nullptr);
    ASSERT_TRUE(graphics->scene_ball);
    EXPECT_EQ(graphics->scene_ball->name(), "ball_player") << "the first ball";

    // A look riding on the ball (a character's) moves to the chosen ball.
    world().Create("Rider", &graphics->scene_ball->transform());
    // Tab and item both count from 0, so this is the third ball.
    Choose(0, 2);  // ocean: 10 good landings
    EXPECT_EQ(graphics->scene_ball->name(), "ball_item_ocean");
    EXPECT_NE(graphics->scene_ball->transform().Find("Rider"), nullptr);
    Choose(1, 2);  // snow: 15 good landings
    ASSERT_TRUE(DunesManager::instance && DunesManager::instance->HillsMaterial);
    EXPECT_EQ(DunesManager::instance->HillsMaterial->mainTexture, "ground_snow");
    Choose(2, 2);  // night: 10 games
    ASSERT_TRUE(graphics->scene_world);
    EXPECT_EQ(graphics->scene_world->name(), "world_night");

    // The next race (a new scene) comes dressed the same.
    session.reset();
    // The scene is new but the data folder is the same, so only stored choices can carry over. The
    // instances are fetched again below because the earlier graphics pointer belonged to the old
    // scene.
    Load();
    EXPECT_EQ(WorldGraphicsManager::instance->scene_ball->name(), "ball_item_ocean");
    EXPECT_EQ(WorldGraphicsManager::instance->scene_world->name(), "world_night");
    EXPECT_EQ(DunesManager::instance->HillsMaterial->mainTexture, "ground_snow");
}

TEST_F(ShippedScene, ARaceFeedsTheCounters) {
    Load();
    // Autoplay is on before the player starts, as nothing else steers the ball.
    session->EnableAutoplay();
    session->StartPlayer();
    while (!session->finished() && world().time().time < 300.0) world().Step(kFrame);
    // The loop also ends after 300 simulated seconds, so this separates a race that landed from
    // one that ran out of time.
    ASSERT_TRUE(session->player() && session->player()->Landed);
    Frames(60);  // the game-over step after its delay
    const RaceTally& tally = session->tally();
    const int distance = GameManager::Instance().distanceCovered;
    // With a distance of 0, the score checks below would pass even if nothing had been fed.
    ASSERT_GT(distance, 0);
    const ScoreHandler* s = ScoreHandler::instance;
    EXPECT_EQ(s->numberOfGames, 1);
    // Both kinds of good landing count alike: 2 perfect and 3 smooth make 5.
    EXPECT_EQ(s->specialPoints, tally.perfect + tally.smooth);
    // After one race on a fresh store, the score, the high score and the lifetime score all equal
    // that race's distance.
    EXPECT_EQ(s->score, distance);
    EXPECT_EQ(s->highScore, distance);
    EXPECT_EQ(s->lifetimeScore, distance);
    // The lifetime score must also reach the preference store, not just the handler's memory, or
    // the next scene would lose it.
    EXPECT_EQ(kiln::PreferenceStore::Current().GetInt("LIFETIMESCORE"), distance);
    EXPECT_TRUE(GUIManager::instance->gameOverGUI->activeSelf());
    EXPECT_FALSE(GUIManager::instance->inGameGUI->activeSelf());
}

}  // namespace
