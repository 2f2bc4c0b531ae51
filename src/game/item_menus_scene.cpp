/*
 * Builds the screen where the player picks a ball, ground or world, together with the buttons that
 * lead to it and to the shop. The offer tables are turned into item objects, and each ItemMenu
 * gets pointers to its own. ItemSelectionMenu ties the three menus to their tabs, counters and
 * fill bars by index, so all of these lists are filled in the same order. GameMenu receives the
 * screen and the entry buttons as weak references and is called by the buttons that open and close
 * the selection. A small component then decides each frame whether the entry buttons show.
 */
#include "game/item_menus_scene.h"

#include "core/entity.h"
#include "core/world.h"
#include "game/race_content.h"
#include "game/race_templates.h"
#include "game/ui_build.h"
#include "menus/button_select.h"
#include "menus/game_menu.h"
#include "menus/item_menu.h"
#include "menus/item_selection_menu.h"
#include "menus/gui_manager.h"
#include "menus/menu_scroller.h"
#include "race/pemble_game_manager.h"
#include "race/race_score_feed.h"
#include "race/grounds.h"
#include "render/sprite.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/rect_transform.h"
#include "ui/text.h"

using Cost = ButtonSelectProperties::CostType;
using namespace ui_build;

namespace {

// Centre to centre. The selection frame is 200 wide, so neighbouring frames stay 25 apart.
constexpr float kButtonSpacing = 225.0f;
// The framework main menu's panel, when the scene has one.
constexpr const char* kFrameworkMainMenu = "MainMenu";
constexpr glm::vec2 kCentre{0.5f, 0.5f};
const kiln::Color kGold = kiln::ColorFromBytes(252, 186, 41);

// Sprites of a world hang from the camera; this far behind it they sit on the
// race's plane, behind everything of a higher sorting order.
constexpr float kWorldDepth = 10.0f;

// Hangs one textured sprite under root, at an offset in the root's space. The entity is named
// after its texture.
kiln::Sprite& WorldSprite(kiln::World& world, kiln::Entity& root, const char* texture, glm::vec2 at, glm::vec2 size,
                          int order) {
    kiln::Entity& e = world.Create(texture, &root.transform());
    e.transform().SetLocalPosition({at.x, at.y, kWorldDepth});
    auto& s = e.Add<kiln::Sprite>();
    s.texture = texture;
    s.size = size;
    s.sortingOrder = order;
    return s;
}

// Makes the backdrop named by a world offer. The name is copied into the closure because the
// template is run after this call has returned. Within a backdrop the sorting orders stack the
// layers: sky at -30, sun or moon at -25 and land at -24, so the land covers the foot of a low
// sun.
SceneObjectTemplate WorldTemplate(const std::string& name) {
    return {name, [name](kiln::World& world) -> kiln::Entity& {
                kiln::Entity& root = world.Create(name);
                if (name == "world_noon") {
                    WorldSprite(world, root, "world_sun", {10.0f, 1.5f}, {3.5f, 3.5f}, -25);
                    WorldSprite(world, root, "world_mesas", {0.0f, -2.0f}, {48.0f, 9.0f}, -24);
                } else if (name == "world_dusk") {
                    WorldSprite(world, root, "world_sky_dusk", {0.0f, 0.0f}, {140.0f, 80.0f}, -30);
                    WorldSprite(world, root, "world_dusk_sun", {4.0f, 1.0f}, {9.0f, 9.0f}, -25);
                    WorldSprite(world, root, "world_palms", {-6.0f, -2.0f}, {24.0f, 12.0f}, -24);
                } else {
                    // This branch takes every name other than the two above, so a new world offer
                    // without a branch of its own would look like the night.
                    WorldSprite(world, root, "world_sky_night", {0.0f, 0.0f}, {140.0f, 80.0f}, -30);
                    WorldSprite(world, root, "world_moon", {-8.0f, 1.5f}, {3.5f, 3.5f}, -25);
                    WorldSprite(world, root, "world_hills_night", {0.0f, -4.0f}, {70.0f, 18.0f}, -24);
                }
                return root;
            }};
}

// The item button template: the item's picture and the chosen-item frame.
kiln::Template ItemButton() {
    return [](kiln::World& world) -> kiln::Entity& {
        kiln::Entity& e = world.Create("ItemButton");
        Rect(e, kCentre, {0.0f, 0.0f}, {190.0f, 190.0f});
        auto& back = e.Add<kiln::Image>();
        back.texture = "ui_panel";
        back.color = kiln::Color(1.0f, 1.0f, 1.0f, 0.25f);
        back.raycastTarget = false;
        auto& select = e.Add<ButtonSelect>();
        select.buttonImage = Picture(world, e, "Picture", "", kiln::Color(1.0f), kCentre, {0.0f, 0.0f}, {150.0f, 150.0f})
                                 .weak<kiln::Image>();
        // The frame is 200 wide around a 190 wide button, so it stands out by 5 on each side. It
        // is switched off below, and a fresh button therefore starts out unmarked.
        kiln::Image& mark = Picture(world, e, "Selected", "ui_select_frame", kGold, kCentre, {0.0f, 0.0f}, {200.0f, 200.0f});
        select.isSelectedImage = mark.weak<kiln::Image>();
        mark.entity().SetActive(false);
        return e;
    };
}

// Builds one menu and its item objects. The items are placed under a separate entity and the menu
// stores plain pointers to their properties, so the items must live as long as the menu does. Both
// hang below the same screen.
ItemMenu& BuildMenu(kiln::World& world, kiln::Entity& screen, kiln::Entity& items, const char* name,
                    ItemMenu::MenuType type, const std::vector<ItemOffer>& offers, const RaceContent& content) {
    kiln::Entity& menuEntity = Node(world, screen, name, {0.5f, 0.55f}, {0.0f, 0.0f}, {200.0f, 200.0f});
    menuEntity.Add<MenuScroller>();
    auto& menu = menuEntity.Add<ItemMenu>();
    menu.menuType = type;
    menu.distanceBetweenButtons = kButtonSpacing;
    menu.buttonTemplate = ItemButton();
    // One button is spawned straight away as a child of the menu and handed over as its original,
    // next to the template it came from.
    kiln::Entity& original = world.Spawn(menu.buttonTemplate, &menuEntity.transform());
    menu.originalItemButton = original.Get<ButtonSelect>()->weak<ButtonSelect>();
    // The loop must go by reference: the first offer is recognised below by its address, and a
    // copy would never compare equal to the front of the list.
    for (const ItemOffer& offer : offers) {
        kiln::Entity& item = world.Create(offer.name, &items.transform());
        auto& prop = item.Add<ButtonSelectProperties>();
        prop.spriteForButtons = offer.look;
        prop.costType = offer.cost;
        prop.price = offer.price;
        switch (type) {
            case ItemMenu::MenuType::balls: {
                prop.item = race_templates::PlayerBall(content, offer.look);
                // A ball of the item menu is worn over the character's look.
                if (&offer != &offers.front()) {
                    // Wraps the ball's builder in one that also raises its sorting order by 2. The
                    // old builder is copied into the capture before the assignment replaces it.
                    // Calling prop.item.build from inside instead would make the new builder call
                    // itself without end.
                    prop.item.build = [build = prop.item.build](kiln::World& w) -> kiln::Entity& {
                        kiln::Entity& ball = build(w);
                        if (auto* sprite = ball.Get<kiln::Sprite>()) sprite->sortingOrder = kBallSortingOrder + 2;
                        return ball;
                    };
                }
                break;
            }
            // The name selects the backdrop here, while the look is only the thumbnail on the
            // button.
            case ItemMenu::MenuType::worlds: prop.item = WorldTemplate(offer.name); break;
            case ItemMenu::MenuType::grounds: {
                auto& ground = item.Add<Grounds>();
                // The first ground keeps the track's own sand of the race.
                if (&offer != &offers.front()) ground.StartDune = ground.Dunes = offer.look;
                break;
            }
        }
        // Properties are added in the order of the offers, so the free first offer is also the
        // first entry of the menu.
        menu.properties.push_back(&prop);
    }
    return menu;
}

// The way into the item selection and the shop: shown while the race waits
// in the menu, hidden while the selection is open or the camera moves.
class MenuEntryButtons : public kiln::Component {
public:
    // Set right after the component is added. While it is null, OnFrame does nothing.
    GameMenu* menu = nullptr;
    void OnFrame() override {
        kiln::Entity* buttons = menu ? menu->buttonsCompound.get() : nullptr;
        if (!buttons) return;
        // The framework's main menu (built after this layer) steps aside
        // while the selection is open, and carries these buttons.
        if (!searched_) {
            // The lookup is made once, on the first frame that has buttons. That is late enough
            // for a menu built after this layer, but one that appears later still would not be
            // found.
            searched_ = true;
            if (kiln::Entity* main = world().FindByName(kFrameworkMainMenu)) menu->mainMenu = main->weak();
        }
        kiln::Entity* main = menu->mainMenu.get();
        const PembleGameManager* game = PembleGameManager::instance;
        const kiln::Entity* selection = menu->selectMenu.get();
        const GUIManager* gui = GUIManager::instance;
        const kiln::Entity* shop = gui ? gui->shopGUI.get() : nullptr;
        // The framework menu would show through the shop: it waits while the shop is open.
        const bool shopOpen = shop && shop->activeSelf();
        // The flag records that the menu was hidden here. A menu that something else had already
        // switched off fails the activeSelf test, leaves the flag unset and so is not switched on
        // when the shop closes.
        if (main && shopOpen && main->activeSelf()) {
            main->SetActive(false);
            hiddenForShop_ = true;
        } else if (main && hiddenForShop_ && !shopOpen) {
            main->SetActive(true);
            hiddenForShop_ = false;
        }
        const kiln::Entity* panelMenu = gui ? gui->mainMenuGUI.get() : nullptr;
        // The race manager must exist and be in its menu state. The other objects are optional and
        // can only veto: a missing shop, panel or framework menu does not hide the buttons. The
        // framework menu is restored above before this test, so closing the shop can bring the
        // buttons back in the same frame.
        const bool show = game && game->gameState == PembleGameManager::GameState::menu &&
                          !(RaceScoreFeed::instance && RaceScoreFeed::instance->started()) && !menu->moving() &&
                          !(selection && selection->activeSelf()) && !(shop && shop->activeSelf()) &&
                          !(panelMenu && panelMenu->activeSelf()) && !(main && !main->activeInHierarchy());
        // SetActive is called on a change only, not on every frame.
        if (buttons->activeSelf() != show) buttons->SetActive(show);
    }

private:
    bool searched_ = false;
    bool hiddenForShop_ = false;
};

}  // namespace

// Fields are name, look, cost type and price. The first entry must stay the free default, because
// BuildMenu leaves the first ball without the raised sorting order. The list is static, so the
// returned reference stays valid.
const std::vector<ItemOffer>& BallOffers() {
    static const std::vector<ItemOffer> offers{
        {"ball_player", "ball_player", Cost::nothing, 0},
        {"ball_item_melon", "ball_item_melon", Cost::games, 3},
        {"ball_item_ocean", "ball_item_ocean", Cost::landing, 10},
        {"ball_item_ladybug", "ball_item_ladybug", Cost::score, 1500},
        {"ball_item_galaxy", "ball_item_galaxy", Cost::lifetimescore, 10000},
        {"ball_item_ember", "ball_item_ember", Cost::landing, 40},
        {"ball_item_gold", "ball_item_gold", Cost::games, 25},
    };
    return offers;
}

// The first look serves the button alone: BuildMenu does not copy it into the Grounds component,
// so the track keeps its own sand.
const std::vector<ItemOffer>& GroundOffers() {
    static const std::vector<ItemOffer> offers{
        {"ground_mixed", "ground_mixed", Cost::nothing, 0},
        {"ground_redrock", "ground_redrock", Cost::games, 2},
        {"ground_snow", "ground_snow", Cost::landing, 15},
        {"ground_ash", "ground_ash", Cost::lifetimescore, 20000},
    };
    return offers;
}

// Name and look differ here. The name must match a branch in WorldTemplate, and the look is the
// thumbnail texture.
const std::vector<ItemOffer>& WorldOffers() {
    static const std::vector<ItemOffer> offers{
        {"world_noon", "world_thumb_noon", Cost::nothing, 0},
        {"world_dusk", "world_thumb_dusk", Cost::score, 1000},
        {"world_night", "world_thumb_night", Cost::games, 10},
    };
    return offers;
}

void BuildItemMenus(kiln::World& world, const RaceContent& content) {
    kiln::Entity& screen = Canvas(world, "ItemSelection", 11);
    auto& selection = screen.Add<ItemSelectionMenu>();
    // Item objects: what the buttons stand for. They draw nothing.
    kiln::Entity& items = world.Create("Items", &screen.transform());

    Picture(world, screen, "Shelf", "ui_panel", kiln::Color(0.08f, 0.06f, 0.12f, 0.45f), {0.5f, 0.55f}, {0.0f, 0.0f},
            {1980.0f, 300.0f});
    Picture(world, screen, "SnapPoint", "ui_panel", kiln::Color(1.0f, 1.0f, 1.0f, 0.35f), {0.5f, 0.55f}, {0.0f, 0.0f},
            {214.0f, 214.0f});
    Label(world, screen, "Title", "<color=#FCBA29>CHOOSE YOUR LOOK</color>", 56, {0.5f, 1.0f}, {0.0f, -60.0f},
          {1200.0f, 80.0f});

    const char* tabNames[] = {"BALLS", "GROUNDS", "WORLDS"};
    // The order of these three calls must match tabNames, since the tab at index i activates menu
    // i: 0 for balls, 1 for grounds, 2 for worlds.
    selection.menus.push_back(&BuildMenu(world, screen, items, "BallsMenu", ItemMenu::MenuType::balls, BallOffers(), content));
    selection.menus.push_back(&BuildMenu(world, screen, items, "GroundsMenu", ItemMenu::MenuType::grounds, GroundOffers(), content));
    selection.menus.push_back(&BuildMenu(world, screen, items, "WorldsMenu", ItemMenu::MenuType::worlds, WorldOffers(), content));

    // The button callbacks run long after this function has returned, so they capture this pointer
    // by value and not the local reference.
    ItemSelectionMenu* sel = &selection;
    for (int i = 0; i < 3; ++i) {
        // Gives -440, 0 and 440. With tabs 360 wide, 80 stay free between them.
        const float x = -440.0f + 440.0f * static_cast<float>(i);
        kiln::Button& tab = Button(world, screen, std::string("Tab") + tabNames[i], tabNames[i],
                                   kiln::ColorFromBytes(60, 120, 230), {0.5f, 1.0f}, {x, -170.0f}, {360.0f, 90.0f},
                                   [sel, i] { sel->ActivateMenu(i); });
        kiln::Text& counter = Label(world, tab.entity(), "Count", "(0/0)", 30, {0.5f, 0.0f}, {0.0f, -30.0f}, {360.0f, 40.0f});
        kiln::Image& bar = Picture(world, screen, std::string("Fill") + tabNames[i], "ui_bar",
                                   kiln::Color(0.0f, 0.0f, 0.0f, 0.35f), {0.5f, 1.0f}, {x, -290.0f}, {300.0f, 18.0f});
        // The fill is a child of the dark bar and has its full size. Progress is shown through the
        // horizontal fill, not by resizing it.
        kiln::Image& fill = Picture(world, bar.entity(), "Fill", "ui_bar", kiln::ColorFromBytes(85, 202, 77), kCentre,
                                    {0.0f, 0.0f}, {300.0f, 18.0f});
        fill.fillMethod = kiln::FillMethod::Horizontal;
        selection.navigationButtons.push_back(tab.weak<kiln::Button>());
        selection.infoTextButtons.push_back(counter.weak<kiln::Text>());
        selection.fillImageButtons.push_back(fill.weak<kiln::Image>());
    }

    // A band behind the unlock text keeps it readable over clouds.
    Picture(world, screen, "InfoBand", "ui_panel", kiln::Color(0.08f, 0.06f, 0.12f, 0.55f), {0.5f, 0.55f},
            {0.0f, -200.0f}, {1300.0f, 76.0f});
    selection.infoMessage = Label(world, screen, "InfoMessage", "", 40, {0.5f, 0.55f}, {0.0f, -200.0f}, {1500.0f, 60.0f})
                                .weak<kiln::Text>();
    selection.selectButton = Button(world, screen, "SelectButton", "SELECT", kiln::ColorFromBytes(85, 202, 77),
                                    {0.5f, 0.0f}, {0.0f, 230.0f}, {380.0f, 110.0f}, [sel] { sel->SetItem(1); })
                                 .weak<kiln::Button>();

    // The camera move between the menus and this screen.
    kiln::Entity& gameMenuEntity = world.Create("GameMenu");
    auto& gameMenu = gameMenuEntity.Add<GameMenu>();
    // From here on GameMenu can reach the whole selection screen, whose active state
    // MenuEntryButtons also reads to hide the entry buttons.
    gameMenu.selectMenu = screen.weak();
    GameMenu* gm = &gameMenu;
    Button(world, screen, "BackButton", "BACK", kiln::ColorFromBytes(230, 90, 70), {0.0f, 0.0f}, {200.0f, 230.0f},
           {260.0f, 100.0f}, [gm] { gm->DeactivateSelectMenu(); });

    // The menu's buttons into the selection and the shop.
    kiln::Entity& entry = Canvas(world, "MenuButtons", 11);
    Button(world, entry, "ItemsButton", "BALLS & WORLDS", kiln::ColorFromBytes(150, 80, 210), {1.0f, 0.0f},
           {-260.0f, 250.0f}, {440.0f, 100.0f}, [gm] { gm->ActivateSelectMenu(); });
    // The manager is looked up at the moment of the press, so it may be created after this screen.
    // Without one the press does nothing.
    Button(world, entry, "ShopButton", "SHOP", kiln::ColorFromBytes(60, 120, 230), {1.0f, 0.0f}, {-260.0f, 370.0f},
           {440.0f, 100.0f}, [] {
               if (GUIManager::instance) GUIManager::instance->ShowShopGUI();
           });
    gameMenu.buttonsCompound = entry.weak();
    // The component sits on the GameMenu entity and not on the canvas it switches, so hiding the
    // buttons leaves its own entity active to show them again.
    gameMenuEntity.Add<MenuEntryButtons>().menu = &gameMenu;
}
