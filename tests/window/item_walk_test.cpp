// A player's walk through the item menus and the shop of the shipped race
// scene, rendered offscreen with the pointer routed through the real UI:
// open the item selection, drag each menu, choose a ball, a ground and a
// world, buy a shop item, race, and check the race wears the choices; then
// restart and find the purchase still owned. Screenshots are saved in the
// test's folder (and in $SG_DOCS_SHOTS when that names a folder).
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/world.h"
#include "framework/game_manager.h"
#include "framework/save_data.h"
#include "game/baked/shipped_art.h"
#include "game/race_session.h"
#include "input/input.h"
#include "input/scripted_input.h"
#include "menus/game_menu.h"
#include "menus/gui_manager.h"
#include "menus/item_menu.h"
#include "menus/item_selection_menu.h"
#include "menus/menu_scroller.h"
#include "menus/shop_handler.h"
#include "menus/shop_item.h"
#include "race/dunes_manager.h"
#include "race/race_score_feed.h"
#include "race/score_handler.h"
#include "race/world_graphics_manager.h"
#include "render/render_service.h"
#include "render/texture_registry.h"
#include "storage/data_folder.h"
#include "storage/preference_store.h"
#include "ui/rect_transform.h"
#include "ui/ui_service.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
namespace fs = std::filesystem;

class Walk {
public:
    Walk(kiln::RenderService& render, const fs::path& shots) : render_(render), shots_(shots) {
        kiln::Input::Reset();
        GameManager::Instance().InitializeGame();
        session_ = std::make_unique<RaceSession>(7);
        world().AddService(input_);
        world().AddService(ui_);
        Frames(2);
    }
    ~Walk() {
        world().RemoveService(ui_);
        world().RemoveService(input_);
        kiln::Input::Reset();
    }
    kiln::World& world() { return session_->world(); }
    RaceSession& session() { return *session_; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world().Step(kFrame);
    }
    kiln::Entity* Find(const char* root, const char* child) {
        kiln::Entity* r = world().FindByName(root);
        kiln::Transform* t = r ? r->transform().Find(child) : nullptr;
        return t ? &t->entity() : nullptr;
    }
    glm::vec2 CentreOf(kiln::Entity& e) {
        const glm::vec4 r = e.Get<kiln::RectTransform>()->screenRect;
        return {r.x + r.z / 2.0f, r.y + r.w / 2.0f};
    }
    // Taps the centre of a button; false when it is not on screen.
    bool Tap(const char* root, const char* child) {
        kiln::Entity* e = Find(root, child);
        if (!e || !e->activeInHierarchy()) return false;
        input_.Tap(CentreOf(*e));
        Frames(3);
        return true;
    }
    // A slow drag (no swipe momentum) along x at a height, then the release.
    void Drag(glm::vec2 from, float dx, int frames) {
        input_.Press(from);
        Frames(1);
        for (int i = 1; i <= frames; ++i) {
            input_.Move({from.x + dx * static_cast<float>(i) / static_cast<float>(frames), from.y});
            Frames(1);
        }
        Frames(20);  // let the momentum run out before letting go
        input_.Release();
        Frames(45);
    }
    std::string Shot(const char* name) {
        const std::string path = (shots_ / name).string();
        // Frames are drawn only for the pictures: a software render of every
        // frame would make the walk take minutes.
        world().AddService(render_);
        render_.RequestScreenshot(path);
        for (int i = 0; i < 10 && render_.screenshotPending(); ++i) Frames(1);
        world().RemoveService(render_);
        if (const char* docs = std::getenv("SG_DOCS_SHOTS"); docs && *docs && fs::exists(path))
            fs::copy_file(path, fs::path(docs) / name, fs::copy_options::overwrite_existing);
        return path;
    }

private:
    kiln::RenderService& render_;
    fs::path shots_;
    std::unique_ptr<RaceSession> session_;
    kiln::ScriptedInput input_;
    kiln::UiService ui_{&render_};
};

TEST(ItemWalk, ChoosesItemsBuysInTheShopRacesAndKeepsThePurchase) {
    const fs::path dir = fs::temp_directory_path() / ("sg_item_walk_" + std::to_string(::getpid()));
    fs::create_directories(dir / "data");
    kiln::SetPersistentDataPath((dir / "data").string());
    kiln::PreferenceStore::ResetCurrent();
    // A player with some races behind them: most items are open.
    kiln::PreferenceStore::Current().SetInt("SPECIALPOINTS", 40);
    kiln::PreferenceStore::Current().SetInt("NUMBEROFGAMES", 10);
    kiln::PreferenceStore::Current().SetInt("HIGHSCORE", 1200);

    kiln::RenderService render(kiln::RenderConfig{.offscreen = true});
    ASSERT_TRUE(render.ok()) << render.error();
    RegisterShippedArt(kiln::TextureRegistry::Shared());
    {
        Walk walk(render, dir);
        ASSERT_TRUE(walk.Tap("MenuButtons", "ItemsButton")) << "the menu's way into the item selection";
        walk.Frames(30);  // the camera's move, 0.35 s
        ItemSelectionMenu* sel = ItemSelectionMenu::instance;
        ASSERT_NE(sel, nullptr);
        ASSERT_TRUE(sel->entity().activeSelf());

        const char* tabs[] = {"TabBALLS", "TabGROUNDS", "TabWORLDS"};
        const char* shots[] = {"items_balls.png", "items_grounds.png", "items_worlds.png"};
        for (int tab = 0; tab < 3; ++tab) {
            ASSERT_TRUE(walk.Tap("ItemSelection", tabs[tab]));
            ASSERT_EQ(sel->currentMenu, sel->menus[static_cast<size_t>(tab)]);
            const glm::vec2 size = glm::vec2(render.outputSize());
            // Two slow drags of a little over one item each to the left.
            for (int i = 0; i < 2; ++i) walk.Drag({size.x * 0.75f, size.y * 0.45f}, -size.x * 0.6f, 24);
            MenuScroller* scroller = sel->currentMenu->menuScroller;
            EXPECT_EQ(scroller->nearestElement, 2) << tabs[tab];
            EXPECT_TRUE(scroller->isOnItemElement) << tabs[tab];
            walk.Frames(20);  // the info text and the select button fade in
            walk.Shot(shots[tab]);
            ASSERT_TRUE(walk.Tap("ItemSelection", "SelectButton")) << tabs[tab];
        }
        WorldGraphicsManager* graphics = WorldGraphicsManager::instance;
        walk.Frames(2);
        EXPECT_EQ(graphics->scene_ball->name(), "ball_item_ocean");
        ASSERT_TRUE(graphics->scene_world);
        EXPECT_EQ(graphics->scene_world->name(), "world_night");
        EXPECT_EQ(DunesManager::instance->HillsMaterial->mainTexture, "ground_snow");

        ASSERT_TRUE(walk.Tap("ItemSelection", "BackButton"));
        walk.Frames(30);
        EXPECT_FALSE(sel->entity().activeSelf());

        // The shop: drag the carousel one item on and buy it.
        ASSERT_TRUE(walk.Tap("MenuButtons", "ShopButton"));
        walk.Frames(10);
        ShopHandler* shop = ShopHandler::instance;
        ASSERT_NE(shop, nullptr);
        walk.Drag({700.0f, 360.0f}, -120.0f, 20);
        walk.Frames(60);
        ASSERT_NE(shop->selectedItem, nullptr);
        const std::string bought = shop->selectedItem->entity().name();
        EXPECT_NE(bought, "Pebble");
        EXPECT_FALSE(shop->selectedItem->unlocked);
        walk.Shot("shop.png");
        ASSERT_TRUE(walk.Tap("ShopGUI", "UnlockButton"));
        EXPECT_TRUE(shop->selectedItem->unlocked);
        EXPECT_EQ(ScoreHandler::instance->specialPoints, 40 - shop->selectedItem->price);

        // Back to the menu panel, and race with the choices from its play button.
        ASSERT_TRUE(walk.Tap("ShopGUI", "BackButton"));
        EXPECT_FALSE(GUIManager::instance->shopGUI->activeSelf());
        walk.session().EnableAutoplay();
        walk.Frames(40);  // the menu accepts a start after half a second
        ASSERT_TRUE(walk.Tap("MainMenuGUI", "PlayButton"));
        EXPECT_TRUE(RaceScoreFeed::instance->started());
        while (!walk.session().finished() && walk.world().time().time < 300.0) walk.Frames(1);
        walk.Frames(60);
        EXPECT_EQ(graphics->scene_ball->name(), "ball_item_ocean") << "the race runs with the chosen ball";
        EXPECT_EQ(graphics->scene_world->name(), "world_night");
        EXPECT_EQ(DunesManager::instance->HillsMaterial->mainTexture, "ground_snow");
        EXPECT_TRUE(GUIManager::instance->gameOverGUI->activeSelf());
        walk.Shot("gameover.png");
        kiln::PreferenceStore::ResetCurrent();  // the game ends; a new run reads the file again
        SaveData::Instance.reset();

        // Restart: the purchase and the choices are still there.
        Walk again(render, dir);
        again.Frames(3);
        ShopHandler* shop2 = ShopHandler::instance;
        ASSERT_NE(shop2, nullptr);
        EXPECT_TRUE(shop2->IsBought(bought));
        EXPECT_EQ(WorldGraphicsManager::instance->scene_ball->name(), "ball_item_ocean");
    }
    kiln::PreferenceStore::ResetCurrent();
    kiln::SetPersistentDataPath("");
    fs::remove_all(dir);
}

}  // namespace
