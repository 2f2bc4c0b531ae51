/*
 * Tests the item shop through its saved state, its purchases and its scrolling carousel. Build()
 * writes the starting points to the preferences, then creates the score handler, camera, items and
 * shop, and steps one frame so that the shop has collected and laid out its items. Purchases go
 * through the items or the shop and are checked in both the score handler and the store. The drag
 * test feeds a scripted pointer through the world's input service. Other saved values a test needs
 * must be written before Build().
 */
#include "menus/shop_handler.h"

#include <gtest/gtest.h>

#include "input/input.h"
#include "input/scripted_input.h"
#include "menus/shop_gui.h"
#include "menus/shop_item.h"
#include "menus_fixture.h"
#include "race/score_handler.h"
#include "render/camera.h"
#include "render/sprite.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

class ShopTest : public MenusTest {
protected:
    // Called by each test instead of a SetUp, since the points and saved strings differ and have
    // to be in the store before the components start.
    void Build(int specialPoints, std::vector<std::pair<std::string, int>> items = {
                                      {"Pebble", 0}, {"RedStar", 5}, {"Red", 5}, {"Lagoon", 10}, {"Royal", 40}}) {
        kiln::PreferenceStore::Current().SetInt("SPECIALPOINTS", specialPoints);
        kiln::Input::Reset();
        world.AddService(input);
        world.BeginBuild();
        scores = &world.Create("Scores").Add<ScoreHandler>();
        kiln::Entity& cam = world.Create("ShopCamera");
        cam.transform().SetPosition({0.0f, 100.0f, -10.0f});
        cam.Add<kiln::Camera>();
        cam.Add<ShopCamera>();
        container = &world.Create("Container");
        container->transform().SetPosition({0.0f, 100.0f, 0.0f});
        container->Add<ShopItemContainer>();
        // Creation order becomes sibling order, which is the order the shop lays the items out in.
        // Only a price of 0 makes an item unlocked from the start.
        for (const auto& [name, price] : items) {
            kiln::Entity& e = world.Create(name, &container->transform());
            e.Add<kiln::Sprite>().size = {1.0f, 1.0f};
            auto& item = e.Add<ShopItem>();
            item.price = price;
            item.unlockedByDefault = price == 0;
        }
        kiln::Entity& h = world.Create("Shop");
        shop = &h.Add<ShopHandler>();
        scroll = &h.Add<ScrollHandler>();
        world.EndBuild();
        world.Step(kFrame);
    }
    void TearDown() override {
        // The input object is a member of this fixture and is destroyed before the world in the
        // base class, so it is taken out first and the world is not left with a dangling service.
        world.RemoveService(input);
        kiln::Input::Reset();
        MenusTest::TearDown();
    }
    // Searches the list the shop has collected, so it works only after Build(). Returns null for
    // an unknown name.
    ShopItem* Item(const std::string& name) {
        for (ShopItem* i : shop->shopItems)
            if (i->entity().name() == name) return i;
        return nullptr;
    }
    std::string Bought() { return kiln::PreferenceStore::Current().GetString("BOUGHTITEMS"); }

    kiln::ScriptedInput input;
    ScoreHandler* scores = nullptr;
    kiln::Entity* container = nullptr;
    ShopHandler* shop = nullptr;
    ScrollHandler* scroll = nullptr;
};

TEST_F(ShopTest, ItemsAreLaidOutInSiblingOrderLeftToRight) {
    Build(0);
    ASSERT_EQ(shop->shopItems.size(), 5u);
    EXPECT_EQ(shop->shopItems[0]->entity().name(), "Pebble");
    for (size_t i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(shop->shopItems[i]->transform().position().x, 2.0f * static_cast<float>(i));
    EXPECT_EQ(shop->selectedItem, shop->shopItems[0]);
    EXPECT_TRUE(shop->shopItems[0]->unlocked) << "free by default";
    EXPECT_FALSE(shop->shopItems[1]->unlocked);
}

TEST_F(ShopTest, BuyingChargesOnceAndRecordsTheExactName) {
    // The saved list ends each name with a comma. "Red" is the start of "RedStar", so a plain
    // substring search would wrongly report it as bought.
    kiln::PreferenceStore::Current().SetString("BOUGHTITEMS", "RedStar,");
    Build(12);
    EXPECT_TRUE(Item("RedStar")->unlocked);
    EXPECT_FALSE(Item("Red")->unlocked) << "\"Red\" is not bought because \"RedStar\" is";
    // Costs 5 of the 12 points and leaves 7. The later refusals must leave both the points and the
    // saved list as they are here, whether the call goes through the item or directly to the shop.
    EXPECT_TRUE(Item("Red")->Buy());
    EXPECT_EQ(Bought(), "RedStar,Red,");
    EXPECT_EQ(scores->specialPoints, 7);
    EXPECT_FALSE(Item("Red")->Buy()) << "owned: never charged again";
    EXPECT_FALSE(shop->UnlockShopItem(*Item("RedStar")));
    EXPECT_EQ(scores->specialPoints, 7);
    EXPECT_EQ(Bought(), "RedStar,Red,");
    EXPECT_EQ(kiln::PreferenceStore::Current().GetInt("SPECIALPOINTS"), 7);

    // Too dear: nothing changes, the points never go below zero.
    EXPECT_FALSE(Item("Royal")->Buy());
    EXPECT_FALSE(Item("Royal")->unlocked);
    EXPECT_EQ(scores->specialPoints, 7);
}

TEST_F(ShopTest, ABoughtItemIsStillOwnedAfterARestart) {
    Build(10);
    ASSERT_TRUE(Item("Lagoon")->Buy());
    // From here on the values come from the file, so the purchase must have written both the name
    // and the remaining points, 10 - 10 = 0.
    Restart();  // the store is read again from its file
    EXPECT_EQ(Bought(), "Lagoon,");
    EXPECT_TRUE(shop->IsBought("Lagoon"));
    EXPECT_EQ(kiln::PreferenceStore::Current().GetInt("SPECIALPOINTS"), 0);
}

TEST_F(ShopTest, AnUnknownItemInUseFallsBackToTheFirst) {
    // No item has this name, so the lookup finds nothing and the first item has to stand in.
    kiln::PreferenceStore::Current().SetString("SHOPITEMTOUSE", "Gone");
    Build(0);
    EXPECT_EQ(shop->shopItemToUse, shop->shopItems[0]);
}

TEST_F(ShopTest, TheItemInUseIsSaved) {
    kiln::PreferenceStore::Current().SetString("SHOPITEMTOUSE", "Lagoon");
    kiln::PreferenceStore::Current().SetString("BOUGHTITEMS", "Lagoon,Red,");
    Build(0);
    EXPECT_EQ(shop->shopItemToUse, Item("Lagoon"));
    // Set directly instead of by scrolling, so the test covers only the saving.
    shop->selectedItem = Item("Red");
    shop->UseSelectedItem();
    EXPECT_EQ(kiln::PreferenceStore::Current().GetString("SHOPITEMTOUSE"), "Red");
}

TEST_F(ShopTest, InertiaRunsDownInStepsOfThree) {
    Build(0);
    scroll->SetEnabled(false);
    scroll->scrollPower = 20.0f;
    std::vector<float> seen;
    for (int i = 0; i < 6; ++i) {
        // Each call takes 3 off the power, but from 5 it goes straight to 0 and not to 2, so the
        // scroll does not creep at the end. The negative run must shrink towards 0 as well.
        scroll->ReduceInertia();
        seen.push_back(scroll->scrollPower);
    }
    EXPECT_EQ(seen, (std::vector<float>{17.0f, 14.0f, 11.0f, 8.0f, 5.0f, 0.0f}));
    scroll->scrollPower = -20.0f;
    for (int i = 0; i < 6; ++i) scroll->ReduceInertia();
    EXPECT_EQ(scroll->scrollPower, 0.0f);
}

TEST_F(ShopTest, ADragMovesTheCarouselAndTheNearestItemIsCentredAndEnlarged) {
    Build(0);
    input.Press({600.0f, 300.0f});
    world.Step(kFrame);
    glm::vec2 p{600.0f, 300.0f};
    for (int i = 0; i < 10; ++i) {
        p.x -= 20.0f;  // 200 px left: 4 units
        input.Move(p);
        world.Step(kFrame);
    }
    input.Release();
    // 240 frames are 4 s, enough for the inertia to run out and the nearest item to be centred.
    // The exact scale check below needs the enlarging to be finished too.
    for (int i = 0; i < 240; ++i) world.Step(kFrame);
    ShopItem* selected = shop->selectedItem;
    ASSERT_NE(selected, nullptr);
    EXPECT_NE(selected, shop->shopItems[0]);
    EXPECT_NEAR(selected->transform().position().x, 0.0f, 0.01f) << "centred";
    EXPECT_EQ(selected->transform().localScale(), selected->originalScale * 3.0f);
}

}  // namespace
