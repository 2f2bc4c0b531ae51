/*
 * Exercises the unlock rules of single items and the selection screen that offers them in three
 * menus. The unlock cases put counters in the preference store first, then build an item, which
 * works out its lock state and text from them. The screen cases wire menus, tabs, an info text and
 * a select button into one world, step it frame by frame, and read the outcome from the graphics
 * manager, the widgets and the store. Saved choices have to be stored before the screen is built,
 * because the build ends with the frame that applies them.
 */
#include "menus/item_selection_menu.h"

#include <gtest/gtest.h>

#include "input/input.h"
#include "input/scripted_input.h"
#include "menus/button_select.h"
#include "menus/button_select_properties.h"
#include "menus/item_menu.h"
#include "menus/menu_scroller.h"
#include "menus_fixture.h"
#include "race/grounds.h"
#include "race/score_handler.h"
#include "race/world_graphics_manager.h"
#include "services/screen.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/rect_transform.h"
#include "ui/text.h"

namespace {

using Cost = ButtonSelectProperties::CostType;
using Type = ItemMenu::MenuType;
// Fades are counted in these steps, so a fade of 0.2 s takes 12 frames.
constexpr double kFrame = 1.0 / 60.0;

// The price is the threshold for the counter that the cost type reads. With Cost::nothing it has
// no effect: the unlock table has a free item priced 7 that is open with all counters at zero.
struct Offer {
    Cost cost;
    int price;
};

// Writes all four counters together, so a case can't inherit one from the case before. Call it
// before the items are built, as their lock state is computed from the stored values at that time.
void SetCounters(int special, int games, int high, int lifetime) {
    auto& s = kiln::PreferenceStore::Current();
    s.SetInt("SPECIALPOINTS", special);
    s.SetInt("NUMBEROFGAMES", games);
    s.SetInt("HIGHSCORE", high);
    s.SetInt("LIFETIMESCORE", lifetime);
}

// Builds lone items without a menu or screen, so the result comes from the store and from the
// item's own cost, price and name.
class UnlockTest : public MenusTest {
protected:
    // Cost and price are set before CalculateMessage because the lock state and the text are both
    // derived from them. The entity name matters too, since an unlock is recorded under it.
    ButtonSelectProperties& Item(const char* name, Cost cost, int price) {
        auto& p = world.Create(name).Add<ButtonSelectProperties>();
        p.costType = cost;
        p.price = price;
        p.CalculateMessage();
        return p;
    }
};

TEST_F(UnlockTest, ConditionsAndTheirTexts) {
    // The count in a text is held between 0 and the price: 25 landings of 10 read (10/10), and a
    // lifetime score of -5 reads (0/1000). Reaching the price is enough to unlock, so a high score
    // of 500 opens an item priced 500 and 499 does not.
    const struct {
        int special, games, high, lifetime;
        Cost cost;
        int price;
        bool unlocked;
        const char* text;
    } cases[] = {
        {3, 0, 0, 0, Cost::landing, 10, false, "Land 10 times correctly to unlock (3/10)"},
        {25, 0, 0, 0, Cost::landing, 10, true, "Land 10 times correctly to unlock (10/10)"},
        {0, 4, 0, 0, Cost::games, 5, false, "Play 5 times to unlock (4/5)"},
        {0, 0, 500, 0, Cost::score, 500, true, "Get more than 500 points in a game to unlock"},
        {0, 0, 499, 0, Cost::score, 500, false, "Get more than 500 points in a game to unlock"},
        {0, 0, 0, 1200, Cost::lifetimescore, 1000, true, "Get a total score of 1000 to unlock (1000/1000)"},
        {0, 0, 0, -5, Cost::lifetimescore, 1000, false, "Get a total score of 1000 to unlock (0/1000)"},
        {0, 0, 0, 0, Cost::nothing, 7, true, ""},
    };
    // Gives each case its own item name. Unlocks are recorded by name, so a shared one could carry
    // an unlock from one case into the next.
    int n = 0;
    for (const auto& c : cases) {
        Restart();
        kiln::PreferenceStore::Current().SetString(ButtonSelectProperties::kUnlockedItemsKey, "");
        SetCounters(c.special, c.games, c.high, c.lifetime);
        ButtonSelectProperties& p = Item(("item" + std::to_string(n++)).c_str(), c.cost, c.price);
        EXPECT_EQ(p.isUnlocked, c.unlocked) << c.text;
        EXPECT_EQ(p.infoMessage, c.text);
    }
}

TEST_F(UnlockTest, AnUnlockLastsWhenTheSpecialPointsAreSpent) {
    // 12 points cover the price of 10, so building the item both unlocks it and records the
    // unlock.
    SetCounters(12, 0, 0, 0);
    EXPECT_TRUE(Item("Red", Cost::landing, 10).isUnlocked);
    // The shop took the points; the game starts again.
    SetCounters(2, 0, 0, 0);
    Restart();
    // The store now holds 2 points, short of the price of 10, so the item can be open here only
    // through the recorded unlock. The text agrees with the record and shows the full (10/10), not
    // (2/10).
    ButtonSelectProperties& again = Item("Red", Cost::landing, 10);
    EXPECT_TRUE(again.isUnlocked);
    EXPECT_EQ(again.infoMessage, "Land 10 times correctly to unlock (10/10)");
    // Recorded by exact name: another item with a longer name is not.
    EXPECT_FALSE(Item("RedStar", Cost::landing, 10).isUnlocked);
    // Checks the other direction: a name that is merely the start of a recorded one must not match
    // either.
    EXPECT_FALSE(Item("Re", Cost::landing, 10).isUnlocked);
}

// A selection screen of three menus built the way the scene builds one.
class SelectionTest : public MenusTest {
protected:
    // Screen size and input state are global, so the old size is kept for TearDown to put back.
    // Without that, the 1000 x 1000 screen would leak into tests that run later in the same
    // process.
    void SetUp() override {
        MenusTest::SetUp();
        kiln::Input::Reset();
        savedW_ = kiln::Screen::width;
        savedH_ = kiln::Screen::height;
        kiln::Screen::width = 1000;
        kiln::Screen::height = 1000;
        world.AddService(input);
    }
    void TearDown() override {
        // The input is a member of this class while the world belongs to the base, so the input is
        // destroyed first. Taking it out here keeps the world from holding a service that is gone.
        world.RemoveService(input);
        kiln::Input::Reset();
        kiln::Screen::width = savedW_;
        kiln::Screen::height = savedH_;
        MenusTest::TearDown();
    }

    // Returns a recipe, not an entity: each run makes a new button with its own picture and mark,
    // so no two buttons share an image. The height of 40 set here survives in the spawned row,
    // where the menu changes just x.
    static kiln::Template ButtonTemplate() {
        return [](kiln::World& w) -> kiln::Entity& {
            kiln::Entity& e = w.Create("ItemButton");
            e.Add<kiln::RectTransform>().anchoredPosition = {0.0f, 40.0f};
            auto& b = e.Add<ButtonSelect>();
            kiln::Entity& pic = w.Create("Picture", &e.transform());
            b.buttonImage = pic.Add<kiln::Image>().weak<kiln::Image>();
            kiln::Entity& mark = w.Create("Selected", &e.transform());
            b.isSelectedImage = mark.Add<kiln::Image>().weak<kiln::Image>();
            return e;
        };
    }

    // Assembles one menu with its scroller, a pattern button and one item entity per offer. The
    // prefix keeps names apart between menus, which matters because unlocks are recorded by name.
    // Prefix "ball" and index 1 give the item "ball1" with the look "ball_look1".
    ItemMenu& Menu(Type type, const std::vector<Offer>& offers, const std::string& prefix) {
        kiln::Entity& e = world.Create(prefix + "Menu", &screen->transform());
        e.Add<kiln::RectTransform>();
        e.Add<MenuScroller>();
        auto& m = e.Add<ItemMenu>();
        m.menuType = type;
        m.buttonTemplate = ButtonTemplate();
        // This live button is the pattern in the row. Once the menu has spawned its own buttons it
        // is hidden, so it must not be counted among buttonsList.
        m.originalItemButton = world.Spawn(m.buttonTemplate, &e.transform()).Get<ButtonSelect>()->weak<ButtonSelect>();
        for (size_t i = 0; i < offers.size(); ++i) {
            kiln::Entity& item = world.Create(prefix + std::to_string(i), &screen->transform());
            auto& p = item.Add<ButtonSelectProperties>();
            p.costType = offers[i].cost;
            p.price = offers[i].price;
            p.spriteForButtons = prefix + "_look" + std::to_string(i);
            // The name in this pair is what the tests find again in currentBallObject and
            // currentWorldObject after a choice. The entity made by the function is a bare
            // placeholder.
            p.item = {prefix + std::to_string(i), [](kiln::World& w) -> kiln::Entity& { return w.Create("look"); }};
            if (type == Type::grounds) item.Add<Grounds>().Dunes = prefix + "_sand" + std::to_string(i);
            // The order of these pushes fixes the index of an item, and that index is what gets
            // saved as the choice.
            m.properties.push_back(&p);
        }
        return m;
    }

    // Wires the whole screen between BeginBuild and EndBuild, then runs one frame, after which the
    // saved choices are applied and the screen has hidden itself. It overwrites all four counters,
    // so a test passes special points as the argument instead of storing them beforehand.
    void Build(int specialPoints = 0) {
        SetCounters(specialPoints, 0, 0, 0);
        world.BeginBuild();
        graphics = &world.Create("WorldGraphicsManager").Add<WorldGraphicsManager>();
        screen = &world.Create("ItemSelection");
        sel = &screen->Add<ItemSelectionMenu>();
        // With the counters at zero, elements 1 and 3 are locked and the other three are free,
        // which gives the ball tab its (3/5).
        const std::vector<Offer> balls{{Cost::nothing, 0}, {Cost::landing, 10}, {Cost::nothing, 0},
                                       {Cost::games, 3}, {Cost::nothing, 0}};
        // The order is relied on: index 0 is the menu shown first, and the number keys address the
        // menus by position.
        sel->menus = {&Menu(Type::balls, balls, "ball"),
                      &Menu(Type::grounds, {{Cost::nothing, 0}, {Cost::nothing, 0}}, "ground"),
                      &Menu(Type::worlds, {{Cost::nothing, 0}, {Cost::score, 100}, {Cost::nothing, 0}}, "world")};
        // The three lists run parallel to menus: entry i of each belongs to menus[i], so they need
        // the same length and order.
        for (int i = 0; i < 3; ++i) {
            kiln::Entity& tab = world.Create("Tab", &screen->transform());
            sel->navigationButtons.push_back(tab.Add<kiln::Button>().weak<kiln::Button>());
            sel->infoTextButtons.push_back(world.Create("Count", &tab.transform()).Add<kiln::Text>().weak<kiln::Text>());
            sel->fillImageButtons.push_back(world.Create("Fill", &tab.transform()).Add<kiln::Image>().weak<kiln::Image>());
        }
        info = &world.Create("Info", &screen->transform()).Add<kiln::Text>();
        sel->infoMessage = info->weak<kiln::Text>();
        kiln::Entity& select = world.Create("Select", &screen->transform());
        selectImage = &select.Add<kiln::Image>();
        selectButton = &select.Add<kiln::Button>();
        sel->selectButton = selectButton->weak<kiln::Button>();
        world.EndBuild();
        Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(kFrame);
    }
    // The screen is hidden after Build, so tests that scroll, press keys or watch fades call this
    // first.
    void Open() {
        screen->SetActive(true);
        Frames(1);
    }
    // Moves the shown menu's row to rest on element k.
    void RestOn(int k) {
        // Elements stand 225 apart and the row moves left to bring up later ones, so k = 2 puts x
        // at -450.
        sel->currentMenu->entity().Get<kiln::RectTransform>()->anchoredPosition.x = -225.0f * static_cast<float>(k);
        Frames(2);
    }
    // The default of -1 tells a choice that was not saved from a saved 0, which is a valid index.
    int Saved(const char* key) { return kiln::PreferenceStore::Current().GetInt(key, -1); }

    kiln::ScriptedInput input;
    // Build fills these pointers and the world owns what they point to. They are null before
    // Build, so a test calls it first.
    WorldGraphicsManager* graphics = nullptr;
    kiln::Entity* screen = nullptr;
    ItemSelectionMenu* sel = nullptr;
    kiln::Text* info = nullptr;
    kiln::Image* selectImage = nullptr;
    kiln::Button* selectButton = nullptr;

private:
    int savedW_ = 0, savedH_ = 0;
};

TEST_F(SelectionTest, MenusSpawnOneButtonPerItemAlongTheScroller) {
    Build();
    ItemMenu& balls = *sel->menus[0];
    ASSERT_EQ(balls.buttonsList.size(), 5u);
    // Five elements have four gaps, so the far end of the range is -4 * 225 = -900.
    EXPECT_FLOAT_EQ(balls.menuScroller->maxXposition, -900.0f);
    EXPECT_EQ(balls.menuScroller->elementsNumber, 5);
    EXPECT_FLOAT_EQ(balls.menuScroller->distanceBetweenElements, 225.0f);
    for (size_t i = 0; i < 5; ++i) {
        const auto* rt = balls.buttonsList[i]->entity().Get<kiln::RectTransform>();
        EXPECT_EQ(rt->anchoredPosition, glm::vec2(225.0f * static_cast<float>(i), 40.0f));
        EXPECT_EQ(balls.buttonsList[i]->buttonImage->texture, "ball_look" + std::to_string(i));
    }
    EXPECT_FALSE(balls.originalItemButton->entity().activeSelf()) << "the template hides";
    EXPECT_FALSE(balls.buttonsList[1]->isUnlocked);
    EXPECT_TRUE(balls.buttonsList[2]->isUnlocked);
}

TEST_F(SelectionTest, FirstStartChoosesEachMenusFirstItemShowsBallsAndHides) {
    Build();
    EXPECT_EQ(sel->currentMenu, sel->menus[0]);
    EXPECT_FALSE(screen->activeSelf());
    EXPECT_EQ(graphics->currentBallObject.name, "ball0");
    EXPECT_EQ(graphics->currentWorldObject.name, "world0");
    ASSERT_TRUE(graphics->currentGround);
    EXPECT_EQ(graphics->currentGround->Dunes, "ground_sand0");
    EXPECT_TRUE(sel->menus[0]->buttonsList[0]->isSelected);
    // The default choice is written back on the first start, so the key holds 0 and not the -1 of
    // a missing entry.
    EXPECT_EQ(Saved("ITEMBALL"), 0);
}

TEST_F(SelectionTest, SavedChoicesComeBackAndBadOnesFallBackToTheFirstItem) {
    auto& store = kiln::PreferenceStore::Current();
    store.SetInt("ITEMBALL", 4);
    store.SetInt("ITEMWORLD", 99);   // outside the menu
    store.SetInt("ITEMGROUND", 1);
    Build();
    EXPECT_EQ(graphics->currentBallObject.name, "ball4");
    EXPECT_EQ(graphics->currentWorldObject.name, "world0");
    EXPECT_EQ(graphics->currentGround->Dunes, "ground_sand1");
    // The replacement is saved too, so the invalid 99 is gone from the store.
    EXPECT_EQ(Saved("ITEMWORLD"), 0);
}

TEST_F(SelectionTest, ASavedChoiceThatIsLockedFallsBackToTheFirstItem) {
    // Index 1 is inside the menu but costs 10 landings, and Build sets that counter to 0. A range
    // check alone would let it through.
    kiln::PreferenceStore::Current().SetInt("ITEMBALL", 1);
    Build();
    EXPECT_EQ(graphics->currentBallObject.name, "ball0");
}

TEST_F(SelectionTest, SelectChoosesTheItemUnderTheSnapPointOnlyWhenUnlocked) {
    Build();
    Open();
    RestOn(1);  // locked
    sel->SetItem(1);
    EXPECT_EQ(graphics->currentBallObject.name, "ball0");
    RestOn(2);
    // The argument does not name the element. The row rests on element 2, and that is what gets
    // chosen.
    sel->SetItem(1);
    EXPECT_EQ(graphics->currentBallObject.name, "ball2");
    EXPECT_EQ(Saved("ITEMBALL"), 2);
    EXPECT_TRUE(sel->menus[0]->buttonsList[2]->isSelected);
    EXPECT_FALSE(sel->menus[0]->buttonsList[0]->isSelected);
    Frames(1);
    EXPECT_TRUE(sel->menus[0]->buttonsList[2]->isSelectedImage->entity().activeSelf());
    EXPECT_FALSE(sel->menus[0]->buttonsList[0]->isSelectedImage->entity().activeSelf());
}

// Free items over all items: 3 of 5 fills the first tab to 0.6, and the worlds show (2/3) because
// one of them needs a score of 100.
TEST_F(SelectionTest, TabCountersAndFills) {
    Build();
    Open();
    EXPECT_EQ(sel->infoTextButtons[0]->text(), "(3/5)");
    EXPECT_FLOAT_EQ(sel->fillImageButtons[0]->fillAmount(), 0.6f);
    EXPECT_EQ(sel->infoTextButtons[1]->text(), "(2/2)");
    EXPECT_EQ(sel->infoTextButtons[2]->text(), "(2/3)");
}

TEST_F(SelectionTest, KeysOneTwoThreeSwitchTabs) {
    Build();
    Open();
    // Starts with key 2 because the first menu is already open, so pressing 1 first would show no
    // change. Key n opens the menu at index n - 1.
    const kiln::Key keys[] = {kiln::Key::Alpha2, kiln::Key::Alpha3, kiln::Key::Alpha1};
    const int menus[] = {1, 2, 0};
    for (int i = 0; i < 3; ++i) {
        input.PressKey(keys[i]);
        Frames(1);
        // Letting go for a frame ends this press before the next key goes down.
        input.ReleaseKey(keys[i]);
        Frames(1);
        EXPECT_EQ(sel->currentMenu, sel->menus[static_cast<size_t>(menus[i])]);
        EXPECT_TRUE(sel->currentMenu->entity().activeSelf());
        EXPECT_FLOAT_EQ(sel->navigationButtons[static_cast<size_t>(menus[i])]->transform().localScale().x, 1.2f);
    }
    // The round ends on menu 0, so the menu opened first must have been hidden again on the way.
    EXPECT_FALSE(sel->menus[1]->entity().activeSelf());
}

TEST_F(SelectionTest, InfoAndSelectFadeWithTheScroller) {
    Build();
    Open();
    RestOn(0);
    Frames(13);  // 0.2 s and a frame
    EXPECT_FLOAT_EQ(selectImage->color.a, 1.0f);
    EXPECT_TRUE(selectButton->interactable);
    EXPECT_TRUE(selectButton->entity().activeSelf());

    // Scrolling away: both fade out within 0.2 s.
    sel->currentMenu->entity().Get<kiln::RectTransform>()->anchoredPosition.x = -100.0f;
    // 14 frames are about 0.23 s, just past the 0.2 s fade. At x = -100 the row lies between
    // element 0 at 0 and element 1 at -225, so it rests on neither.
    Frames(14);
    EXPECT_FLOAT_EQ(info->color.a, 0.0f);
    EXPECT_FLOAT_EQ(selectImage->color.a, 0.0f);
    EXPECT_FALSE(selectButton->interactable);

    // Resting on a locked item shows its text and keeps the button hidden.
    RestOn(1);
    Frames(14);
    EXPECT_EQ(info->text(), "Land 10 times correctly to unlock (0/10)");
    EXPECT_FLOAT_EQ(info->color.a, 1.0f);
    EXPECT_FALSE(selectButton->entity().activeSelf());
}

}  // namespace
