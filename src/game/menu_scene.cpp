/*
 * Builds the game's interface as entity trees: main menu, character selection and race panel under
 * one canvas, and the coin store on a canvas of its own. Each builder creates widgets, stores weak
 * references to them in the panel's controller component, and gives buttons callbacks that go back
 * to a controller. BuildMenus runs the builders, switches off all but the menu and passes the
 * three panels to the interface controller. The race scenery has to exist first, because the
 * character skins become children of its ball.
 */
#include "game/menu_scene.h"

#include <string>

#include "core/entity.h"
#include "framework/ad_timer.h"
#include "framework/game_manager.h"
#include "framework/lumo_interface_controller.h"
#include "framework/lumo_save_system.h"
#include "framework/lumo_splash_screen.h"
#include "framework/save_data.h"
#include "game/characters.h"
#include "game/game_panels_scene.h"
#include "game/landing_place_caption.h"
#include "game/loading_scene.h"
#include "game/race_revive.h"
#include "game/race_scene.h"
#include "game/race_templates.h"
#include "game/screen_layers.h"
#include "game/standings_look.h"
#include "menus/lumo_game_settings.h"
#include "menus/lumo_gameplay.h"
#include "menus/lumo_main_menu.h"
#include "menus/lumo_player_selection.h"
#include "menus/lumo_store_manager.h"
#include "menus/ui_build.h"
#include "race/world_graphics_manager.h"
#include "render/sprite.h"
#include "ui/canvas.h"

using namespace ui_build;

namespace {

// The gold titles spell this colour as text: in the tag #FCBA29, FC is 252, BA is 186 and 29 is
// 41. Change both together, or the titles and the progress bars no longer match.
const kiln::Color kGold = kiln::ColorFromBytes(252, 186, 41);
const kiln::Color kGreen = kiln::ColorFromBytes(85, 202, 77);
const kiln::Color kBlue = kiln::ColorFromBytes(70, 140, 230);
const kiln::Color kGrey = kiln::Color(0.45f, 0.45f, 0.5f, 1.0f);
// Boxes that open over a screen hide it: nothing of the screen below reads through.
const kiln::Color kBoxColor = kiln::Color(glm::vec3(kPanelColor), 1.0f);

kiln::Entity& Panel(kiln::World& world, kiln::Entity& parent, const char* name, glm::vec2 anchor, glm::vec2 size,
                    glm::vec2 position = glm::vec2(0.0f), kiln::Color color = kPanelColor) {
    kiln::Entity& e = world.Create(name, &parent.transform());
    At(e, anchor, size, position);
    Picture(e, "ui_panel", color, true);
    return e;
}

kiln::Entity& FullPanel(kiln::World& world, kiln::Entity& parent, const char* name) {
    kiln::Entity& e = world.Create(name, &parent.transform());
    Fill(e);
    return e;
}

// The coin balance, top right.
kiln::Text& CoinBadge(kiln::World& world, kiln::Entity& parent) {
    // The position runs from the anchored corner to the badge's centre. At -190 a width of 300
    // leaves 40 units to the right edge, and at -70 a height of 90 leaves 25 to the top.
    kiln::Entity& badge = Panel(world, parent, "Coins", {1.0f, 1.0f}, {300.0f, 90.0f}, {-190.0f, -70.0f});
    kiln::Entity& coin = world.Create("CoinIcon", &badge.transform());
    At(coin, {0.0f, 0.5f}, {64.0f, 64.0f}, {50.0f, 0.0f});
    Picture(coin, "coin", kiln::Color(1.0f));
    return TextAt(world, badge, "CoinsAmount", 48, "0", {0.6f, 0.5f}, {200.0f, 80.0f});
}

// --- main menu ---------------------------------------------------------

void BuildSettingsScreen(kiln::World& world, kiln::Entity& menuPanel, Lumo_MainMenu& menu) {
    kiln::Entity& screen = FullPanel(world, menuPanel, "SettingsScreen");
    Picture(screen, "", kiln::Color(0.0f, 0.0f, 0.0f, 0.5f), true);
    kiln::Entity& box = Panel(world, screen, "SettingsBox", {0.5f, 0.5f}, {760.0f, 620.0f}, glm::vec2(0.0f), kBoxColor);
    TextAt(world, box, "Title", 60, "<color=#FCBA29>SETTINGS</color>", {0.5f, 1.0f}, {600.0f, 90.0f}, {0.0f, -70.0f});
    auto& settings = screen.Add<Lumo_GameSettings>();
    kiln::Toggle& sound = MakeToggle(world, box, "SoundToggle", "SOUND", {0.5f, 0.5f}, {0.0f, 110.0f});
    kiln::Toggle& haptics = MakeToggle(world, box, "HapticsToggle", "HAPTICS", {0.5f, 0.5f}, {0.0f, 0.0f});
    settings.SoundToggle = sound.weak<kiln::Toggle>();
    settings.HapticToggle = haptics.weak<kiln::Toggle>();
    // The callbacks hold this weak reference and look the component up at every click, so a click
    // after the component is gone does nothing. A captured plain reference would dangle there.
    kiln::Weak<Lumo_GameSettings> s = settings.weak<Lumo_GameSettings>();
    // The new value is ignored: SetSoundToggle takes no argument, and the component already holds
    // the toggle itself through SoundToggle. The haptics listener works the same way, so both
    // references must be set for the handlers to have a toggle to read.
    sound.AddListener([s](bool) {
        if (auto* x = s.get()) x->SetSoundToggle();
    });
    haptics.AddListener([s](bool) {
        if (auto* x = s.get()) x->SetHapticsToggle();
    });
    MakeButton(world, box, "SaveSettings", "SAVE", {0.5f, 0.0f}, {300.0f, 100.0f}, {-170.0f, 190.0f}, [s] {
        if (auto* x = s.get()) x->SaveSettings();
    }, kGreen);
    MakeButton(world, box, "DiscardSettings", "DISCARD", {0.5f, 0.0f}, {300.0f, 100.0f}, {170.0f, 190.0f}, [s] {
        if (auto* x = s.get()) x->DiscardSettings();
    }, kGrey);
    // The manager is looked up at the click rather than captured, so the button does nothing while
    // there is none and finds one that was created after this screen.
    MakeButton(world, box, "Leaderboard", "LEADERBOARD", {0.5f, 0.0f}, {640.0f, 80.0f}, {0.0f, 70.0f}, [] {
        if (Lumo_LeaderboardManager* lb = Lumo_LeaderboardManager::Instance) lb->OpenLeaderboard();
    }, kBlue, 34);
    // The screen is still active when it is handed over. This builder does not hide it, so its
    // first visibility depends on the holder of this reference; the same goes for the exit screen.
    menu.SettingsScreen = screen.weak();
}

void BuildExitScreen(kiln::World& world, kiln::Entity& menuPanel, Lumo_MainMenu& menu) {
    kiln::Entity& screen = FullPanel(world, menuPanel, "ExitScreen");
    Picture(screen, "", kiln::Color(0.0f, 0.0f, 0.0f, 0.5f), true);
    kiln::Entity& box = Panel(world, screen, "ExitBox", {0.5f, 0.5f}, {760.0f, 380.0f}, glm::vec2(0.0f), kBoxColor);
    TextAt(world, box, "Question", 52, "Leave Sandglide?", {0.5f, 1.0f}, {700.0f, 100.0f}, {0.0f, -90.0f});
    kiln::Weak<Lumo_MainMenu> m = menu.weak<Lumo_MainMenu>();
    MakeButton(world, box, "ExitYes", "YES", {0.5f, 0.0f}, {280.0f, 100.0f}, {-160.0f, 90.0f}, [m] {
        if (auto* x = m.get()) x->ExitGame();
    }, kGrey);
    MakeButton(world, box, "ExitNo", "NO", {0.5f, 0.0f}, {280.0f, 100.0f}, {160.0f, 90.0f}, [m] {
        if (auto* x = m.get()) x->CloseExitScreen();
    }, kGreen);
    menu.ExitScreen = screen.weak();
}

kiln::Entity& BuildMainMenu(kiln::World& world, kiln::Entity& canvas) {
    kiln::Entity& panel = FullPanel(world, canvas, "MainMenu");
    auto& menu = panel.Add<Lumo_MainMenu>();
    menu.ShareMessage = "Slide the dunes with me!";
    kiln::Weak<Lumo_MainMenu> m = menu.weak<Lumo_MainMenu>();
    // Turns a member function into a click handler: on(&Lumo_MainMenu::PlayGame) gives a closure
    // that calls PlayGame while the menu exists. The weak reference and the function pointer are
    // captured by value, because the closure is kept by the button after this function has
    // returned.
    auto on = [m](void (Lumo_MainMenu::*fn)()) {
        return [m, fn] {
            if (auto* x = m.get()) (x->*fn)();
        };
    };

    kiln::Entity& shade = world.Create("Shade", &panel.transform());
    Fill(shade);
    Picture(shade, "", kiln::Color(0.0f, 0.0f, 0.0f, 0.25f));
    menu.CoinsAmount = CoinBadge(world, panel).weak<kiln::Text>();
    TextAt(world, panel, "Title", 120, "<color=#FCBA29>SANDGLIDE</color>", {0.5f, 1.0f}, {1200.0f, 160.0f},
           {0.0f, -150.0f});

    kiln::Entity& upgrade = Panel(world, panel, "UpgradeBox", {0.0f, 0.5f}, {440.0f, 380.0f}, {270.0f, 40.0f});
    TextAt(world, upgrade, "Heading", 36, "RACER", {0.5f, 1.0f}, {400.0f, 60.0f}, {0.0f, -40.0f});
    menu.PlayerLevel = TextAt(world, upgrade, "PlayerLevel", 56, "LEVEL 1", {0.5f, 1.0f}, {400.0f, 80.0f},
                              {0.0f, -110.0f}).weak<kiln::Text>();
    kiln::Entity& price = world.Create("PriceRow", &upgrade.transform());
    At(price, {0.5f, 0.5f}, {300.0f, 70.0f}, {0.0f, -10.0f});
    kiln::Entity& coin = world.Create("CoinIcon", &price.transform());
    At(coin, {0.0f, 0.5f}, {54.0f, 54.0f}, {40.0f, 0.0f});
    Picture(coin, "coin", kiln::Color(1.0f));
    menu.PlayerLevelPrice = TextAt(world, price, "PlayerLevelPrice", 44, "50", {0.6f, 0.5f}, {200.0f, 70.0f})
                                .weak<kiln::Text>();
    // The coin button and the video button have the same place, size and handler, so they overlap
    // completely. The menu receives both entities because only one of the two can usefully be
    // active at a time.
    menu.CoinsPurchase = MakeButton(world, upgrade, "Upgrade", "UPGRADE", {0.5f, 0.0f}, {360.0f, 100.0f},
                                    {0.0f, 80.0f}, on(&Lumo_MainMenu::UpgradePlayer), kGreen)
                             .entity()
                             .weak();
    menu.VideoPurchase = MakeButton(world, upgrade, "UpgradeVideo", "UPGRADE (VIDEO)", {0.5f, 0.0f}, {360.0f, 100.0f},
                                    {0.0f, 80.0f}, on(&Lumo_MainMenu::UpgradePlayer), kBlue, 34)
                             .entity()
                             .weak();

    MakeButton(world, panel, "Play", "PLAY", {0.5f, 0.5f}, {460.0f, 170.0f}, {0.0f, 20.0f},
               on(&Lumo_MainMenu::PlayGame), kGreen, 80);
    MakeButton(world, panel, "Characters", "CHARACTERS", {1.0f, 0.5f}, {400.0f, 110.0f}, {-260.0f, 100.0f},
               on(&Lumo_MainMenu::PlayerSelection));
    MakeButton(world, panel, "Settings", "SETTINGS", {1.0f, 0.5f}, {400.0f, 110.0f}, {-260.0f, -30.0f},
               on(&Lumo_MainMenu::OpenSettingsScreen));

    // One row per button: entity name, visible label, handler. The order of the rows is the order
    // on screen, and the handlers must be menu methods without parameters to fit the pointer type.
    const struct {
        const char* name;
        const char* label;
        void (Lumo_MainMenu::*fn)();
    } links[] = {{"ShareGame", "SHARE", &Lumo_MainMenu::ShareGame},    {"Rate", "RATE", &Lumo_MainMenu::RateGame},
                 {"MoreGames", "MORE GAMES", &Lumo_MainMenu::OpenMoreGames},
                 {"Facebook", "FACEBOOK", &Lumo_MainMenu::Facebook}, {"Youtube", "YOUTUBE", &Lumo_MainMenu::Youtube},
                 {"Privacy", "PRIVACY", &Lumo_MainMenu::PrivacyDialogue},
                 {"ResetGame", "RESET", &Lumo_MainMenu::ResetGame},      {"Exit", "EXIT", &Lumo_MainMenu::OpenExitScreen}};
    // Two rows at the bottom left, clear of the banner and of the item
    // menus' buttons at the bottom right.
    int i = 0;
    for (const auto& l : links) {
        // Entry 5 lands in column 5 % 4 = 1, at x = 130 + 220 = 350, in the lower row. The grid
        // holds eight: a ninth entry would get column 0 and height 190 again, right on top of the
        // fifth.
        const glm::vec2 at(130.0f + 220.0f * static_cast<float>(i % 4), i < 4 ? 290.0f : 190.0f);
        MakeButton(world, panel, l.name, l.label, {0.0f, 0.0f}, {205.0f, 80.0f}, at, on(l.fn),
                   kiln::Color(1.0f, 1.0f, 1.0f, 0.22f), 28);
        ++i;
    }
    BuildSettingsScreen(world, panel, menu);
    BuildExitScreen(world, panel, menu);
    return panel;
}

// --- character selection -------------------------------------------------

kiln::Entity& BuildPlayerSelection(kiln::World& world, kiln::Entity& canvas) {
    kiln::Entity& panel = FullPanel(world, canvas, "PlayerSelection");
    Picture(panel, "", kiln::Color(0.0f, 0.0f, 0.0f, 0.35f), true);
    auto& sel = panel.Add<Lumo_PlayerSelection>();
    kiln::Weak<Lumo_PlayerSelection> s = sel.weak<Lumo_PlayerSelection>();
    auto on = [s](void (Lumo_PlayerSelection::*fn)()) {
        return [s, fn] {
            if (auto* x = s.get()) (x->*fn)();
        };
    };
    sel.CoinsAmount = CoinBadge(world, panel).weak<kiln::Text>();
    TextAt(world, panel, "Title", 80, "<color=#FCBA29>CHARACTERS</color>", {0.5f, 1.0f}, {1000.0f, 120.0f},
           {0.0f, -110.0f});
    kiln::Entity& stage = Panel(world, panel, "Stage", {0.5f, 0.5f}, {620.0f, 500.0f}, {0.0f, 70.0f});
    // The previews are stacked on one spot, so just the selected one may be visible. Players is
    // filled in the order of ShippedCharacters, and BuildCharacterSkins fills its own list in that
    // order too, so one index means the same character in both.
    for (const Character& c : ShippedCharacters()) {
        kiln::Entity& preview = world.Create(c.name, &stage.transform());
        At(preview, {0.5f, 0.5f}, {300.0f, 300.0f}, {0.0f, 40.0f});
        Picture(preview, c.texture.c_str(), kiln::Color(1.0f));
        Lumo_PlayerSelection::PlayerAttributes p;
        p.PlayerName = c.name;
        p.PlayerObject = preview.weak();
        p.PlayerInfo = c.info;
        p.PurchaseType = c.purchase;
        p.VirtualItemPrice = c.price;
        p.LevelRequired = c.level;
        sel.Players.push_back(std::move(p));
    }
    sel.PlayerName = TextAt(world, stage, "PlayerName", 60, "", {0.5f, 1.0f}, {560.0f, 80.0f}, {0.0f, -50.0f})
                         .weak<kiln::Text>();
    kiln::Entity& info = Panel(world, stage, "PlayerInfo", {0.5f, 0.0f}, {580.0f, 80.0f}, {0.0f, 70.0f},
                               kiln::Color(0.0f, 0.0f, 0.0f, 0.4f));
    sel.PlayerInfoObject = info.weak();
    sel.PlayerInfoText = ChildLabel(world, info, "PlayerInfoText", 30, "").weak<kiln::Text>();

    // The arrows stand level with the stage, whose centre is also at height 70. The stage reaches
    // 310 to each side, and an arrow 130 wide at 420 begins at 355, which leaves a gap of 45.
    sel.PreviousPlayer = MakeButton(world, panel, "Previous", "<", {0.5f, 0.5f}, {130.0f, 160.0f}, {-420.0f, 70.0f},
                                    on(&Lumo_PlayerSelection::SelectPrevious), kButtonColor, 80)
                             .weak<kiln::Button>();
    sel.NextPlayer = MakeButton(world, panel, "Next", ">", {0.5f, 0.5f}, {130.0f, 160.0f}, {420.0f, 70.0f},
                                on(&Lumo_PlayerSelection::SelectNext), kButtonColor, 80)
                         .weak<kiln::Button>();
    // No click handler is given here. An action can be attached later through
    // PurchaseButton_Virtual, which is why the controller gets the Button itself and not just its
    // entity, as with Choose.
    kiln::Button& buy = MakeButton(world, panel, "Buy", "", {0.5f, 0.0f}, {360.0f, 110.0f}, {-200.0f, 240.0f},
                                   nullptr, kGreen);
    kiln::Entity& buyCoin = world.Create("CoinIcon", &buy.entity().transform());
    At(buyCoin, {0.0f, 0.5f}, {60.0f, 60.0f}, {60.0f, 0.0f});
    Picture(buyCoin, "coin", kiln::Color(1.0f));
    // The price is written on the label that MakeButton created, found by its child name "Label".
    // If that name changes, the lookup fails and PurchaseAmount_Virtual stays empty, without any
    // error here.
    if (kiln::Transform* label = buy.entity().transform().Find("Label")) {
        sel.PurchaseAmount_Virtual = label->entity().Get<kiln::Text>()->weak<kiln::Text>();
    }
    sel.PurchaseButton_Virtual = buy.weak<kiln::Button>();
    // Choose has exactly the place and size of Buy: a character is either for sale or can be
    // chosen, so the two are alternatives and must not be active together.
    sel.ChoosePlayer = MakeButton(world, panel, "Choose", "CHOOSE", {0.5f, 0.0f}, {360.0f, 110.0f},
                                  {-200.0f, 240.0f}, on(&Lumo_PlayerSelection::SelectPlayer), kGreen)
                           .entity()
                           .weak();
    MakeButton(world, panel, "Back", "BACK", {0.5f, 0.0f}, {300.0f, 110.0f}, {200.0f, 240.0f},
               on(&Lumo_PlayerSelection::BackButton), kGrey);
    // The store is not part of this panel: it hangs under a root of its own, made by SpawnStore,
    // and is reached through its Instance at the click.
    MakeButton(world, panel, "Store", "COIN STORE", {0.0f, 1.0f}, {300.0f, 90.0f}, {190.0f, -70.0f}, [] {
        if (Lumo_StoreManager* store = Lumo_StoreManager::Instance) store->OpenStore(false);
    }, kBlue);
    return panel;
}

// --- coin store (kept across scene loads) ---------------------------------

void GrantSpeedKit() {
    // SaveData::Instance must be set before a purchase is granted, here and in GrantCharacterPass.
    // The speed stops at a limit that the level does not have: at speed 49 a kit gives 50 and one
    // level, at speed 50 it gives the level alone.
    SaveData& save = *SaveData::Instance;
    if (save.PlayerBaseSpeed < 50) save.PlayerBaseSpeed += 1;
    save.PlayerLevel += 1;
}

// The save may hold fewer entries than there are characters. With 2 entries for 5 characters,
// three are appended first and then all five are unlocked; without the growing step the last three
// would have no entry to mark. Granting the pass again changes nothing.
void GrantCharacterPass() {
    SaveData& save = *SaveData::Instance;
    const auto& characters = ShippedCharacters();
    while (save.PlayersData.size() < characters.size()) save.PlayersData.emplace_back(false);
    for (auto& p : save.PlayersData) p.isUnlocked = true;
}

void SpawnStore(kiln::World& world) {
    // BuildMenus runs for each build of the scene while the store outlives it, so a living store
    // is kept. Instance alone is not enough to go by: it can still point to a store already marked
    // destroyed, and then a new one is needed.
    if (Lumo_StoreManager::Instance && !Lumo_StoreManager::Instance->destroyed()) return;
    kiln::Entity& root = world.Create("StoreManager");
    auto& canvas = root.Add<kiln::Canvas>();
    canvas.referenceResolution = {1920.0f, 1080.0f};
    // Far above the 10 of the "Interface" canvas, so the store covers the screen it was opened
    // from.
    canvas.sortingOrder = 400;
    auto& store = root.Add<Lumo_StoreManager>();
    kiln::Entity& panel = FullPanel(world, root, "StorePanel");
    Picture(panel, "", kiln::Color(0.0f, 0.0f, 0.0f, 0.55f), true);
    kiln::Entity& box = Panel(world, panel, "StoreBox", {0.5f, 0.5f}, {1100.0f, 700.0f}, glm::vec2(0.0f), kBoxColor);
    TextAt(world, box, "Title", 70, "<color=#FCBA29>COIN STORE</color>", {0.5f, 1.0f}, {800.0f, 100.0f},
           {0.0f, -70.0f});
    kiln::Entity& coins = world.Create("StoreCoins", &box.transform());
    At(coins, {0.0f, 1.0f}, {200.0f, 70.0f}, {230.0f, -70.0f});
    // The balance with its coin, as everywhere else.
    kiln::Entity& coinIcon = world.Create("CoinIcon", &box.transform());
    At(coinIcon, {0.0f, 1.0f}, {56.0f, 56.0f}, {80.0f, -70.0f});
    Picture(coinIcon, "coin", kiln::Color(1.0f));
    store.Coins = Label(coins, 44, "0", kiln::TextAlign::Left).weak<kiln::Text>();
    // The grant is a plain function pointer, so it cannot carry captured state: a new item's
    // function has to reach what it changes through a global such as SaveData::Instance, as these
    // two do.
    const struct {
        const char* name;
        const char* description;
        const char* id;
        int price;
        void (*grant)();
    } items[] = {{"Speed Kit", "+1 racer level", "speed_kit", 120, &GrantSpeedKit},
                 {"Character Pass", "every character", "character_pass", 400, &GrantCharacterPass}};
    // Two columns, centred at -260 and 260. Each button is 460 wide, which leaves 60 between them
    // and 60 to the sides of the 1100 wide box. A third item would be centred at 780, outside the
    // box, so it needs a new layout.
    float x = -260.0f;
    int i = 0;
    for (const auto& it : items) {
        const std::string buttonName = "StoreItem" + std::to_string(i++);
        kiln::Button& b = MakeButton(world, box, buttonName.c_str(), "", {0.5f, 0.5f}, {460.0f, 320.0f}, {x, -10.0f},
                                     nullptr, kiln::Color(1.0f, 1.0f, 1.0f, 0.2f));
        // The name and price labels start empty and get no references of their own. The store
        // receives the texts in the item and the button as ItemButton, so these children can be
        // reached through the button; check Lumo_StoreManager before renaming or reordering them.
        kiln::Entity& name = world.Create("Name", &b.entity().transform());
        At(name, {0.5f, 1.0f}, {420.0f, 70.0f}, {0.0f, -50.0f});
        Label(name, 44, "");
        kiln::Entity& icon = world.Create("Icon", &b.entity().transform());
        At(icon, {0.5f, 0.5f}, {110.0f, 110.0f}, {0.0f, 10.0f});
        Picture(icon, "coin", kiln::Color(1.0f));
        kiln::Entity& price = world.Create("Price", &b.entity().transform());
        At(price, {0.5f, 0.0f}, {420.0f, 70.0f}, {0.0f, 50.0f});
        Label(price, 44, "");
        Lumo_StoreManager::VirtualItem item;
        item.Name = it.name;
        item.Description = it.description;
        item.Identifier = it.id;
        item.Price = it.price;
        item.Icon = "coin";
        item.ItemButton = b.weak<kiln::Button>();
        item.Grant = it.grant;
        store.VirtualItems.push_back(std::move(item));
        x += 520.0f;
    }
    kiln::Weak<Lumo_StoreManager> s = store.weak<Lumo_StoreManager>();
    MakeButton(world, box, "StoreClose", "CLOSE", {0.5f, 0.0f}, {300.0f, 100.0f}, {0.0f, 80.0f}, [s] {
        if (auto* x2 = s.get()) x2->CloseStore();
    }, kGrey);
    // The panel is handed over and not the root. The manager sits on the root, so the panel can be
    // hidden while the manager stays active and can open it again.
    store.StorePanel = panel.weak();
}

// --- race panel ----------------------------------------------------------

// The left column of the end of a race: the standings stand beside it and
// the game-over column at the right, all three hanging from one line below
// the race's top bar; the bottom of the screen may hold a banner.
constexpr glm::vec2 kDialogueCentre{310.0f, 50.0f};

// The win and loss dialogues share this frame, so a change here moves both. Its centre is 310 from
// the left edge and it is 560 wide, so it covers 30 to 590; what stands beside it has to start
// further right.
kiln::Entity& Dialogue(kiln::World& world, kiln::Entity& parent, const char* name) {
    kiln::Entity& d = Panel(world, parent, name, {0.0f, 0.5f}, {560.0f, 640.0f}, kDialogueCentre);
    return d;
}

kiln::Entity& BuildRacePanel(kiln::World& world, kiln::Entity& canvas) {
    kiln::Entity& panel = FullPanel(world, canvas, "GamePlay");
    auto& gp = panel.Add<Lumo_GamePlay>();
    gp.DistanceSpeed = 3.0f;
    // These settings are in place before the panel is shown for the first time, because the whole
    // panel is built and then switched off by BuildMenus. Changing them in a running race is a
    // different matter.
    gp.EnableStartCounter = true;
    gp.EnableScoring = false;
    gp.EnableSublevelSystem = true;
    gp.TotalSubLevels = 3;
    gp.EnableRewardSystem = true;
    gp.GameReward.BaseAmount = 10;
    gp.GameReward.MultiplierCondition = Ostrel::Lumo::RewardMultipliers::Level;
    gp.EnableReviveSystem = true;
    gp.ReviveCountdown = 5;
    gp.GameWinDelay = 1.5f;
    gp.GameLooseDelay = 1.5f;
    gp.DeactivateOnStart = true;
    kiln::Weak<Lumo_GamePlay> g = gp.weak<Lumo_GamePlay>();
    auto on = [g](void (Lumo_GamePlay::*fn)()) {
        return [g, fn] {
            if (auto* x = g.get()) (x->*fn)();
        };
    };

    // Scoring is switched off above, yet the score panel and its text are built and wired, so the
    // controller's references are filled whichever way EnableScoring is set.
    kiln::Entity& score = Panel(world, panel, "ScorePanel", {1.0f, 1.0f}, {220.0f, 80.0f}, {-420.0f, -60.0f});
    gp.ScorePanel = score.weak();
    gp.ScoreText = ChildLabel(world, score, "ScoreText", 44, "0").weak<kiln::Text>();

    // Between the coin counter and the race's progress bar, clear of both.
    kiln::Entity& sub = Panel(world, panel, "SubLevelPanel", {0.0f, 1.0f}, {360.0f, 90.0f}, {480.0f, -60.0f});
    gp.SubLevelPanel = sub.weak();
    gp.SubCurrentLevel = TextAt(world, sub, "SubCurrentLevel", 40, "1", {0.0f, 0.5f}, {70.0f, 70.0f}, {45.0f, 0.0f})
                             .weak<kiln::Text>();
    gp.SubNextLevel = TextAt(world, sub, "SubNextLevel", 40, "2", {1.0f, 0.5f}, {70.0f, 70.0f}, {-45.0f, 0.0f})
                          .weak<kiln::Text>();
    // The bar fits exactly between the two level numbers. Each number is 70 wide and centred 45
    // from its edge, so it ends at 80; the 200 wide bar in the 360 wide panel runs from 80 to 280.
    kiln::Entity& subBar = world.Create("SubLevelBar", &sub.transform());
    At(subBar, {0.5f, 0.5f}, {200.0f, 24.0f});
    Picture(subBar, "ui_bar", kiln::Color(0.0f, 0.0f, 0.0f, 0.4f));
    kiln::Entity& subFill = world.Create("SubLevelProgress", &subBar.transform());
    Fill(subFill);
    auto& subImage = Picture(subFill, "ui_bar", kGold);
    subImage.fillMethod = kiln::FillMethod::Horizontal;
    gp.SubLevelProgress = subImage.weak<kiln::Image>();

    kiln::Entity& counter = world.Create("StartCounter", &panel.transform());
    At(counter, {0.5f, 0.5f}, {600.0f, 300.0f}, {0.0f, 80.0f});
    gp.StartCounterObject = counter.weak();
    gp.StartCounterText = Label(counter, 220, "3").weak<kiln::Text>();
    gp.StartCounterText->color = kGold;

    MakeButton(world, panel, "Pause", "II", {1.0f, 1.0f}, {110.0f, 110.0f}, {-80.0f, -70.0f},
               on(&Lumo_GamePlay::PauseGame), kiln::Color(1.0f, 1.0f, 1.0f, 0.3f), 50);

    kiln::Entity& pause = FullPanel(world, panel, "PauseDialogue");
    Picture(pause, "", kiln::Color(0.0f, 0.0f, 0.0f, 0.45f), true);
    kiln::Entity& pauseBox = Panel(world, pause, "PauseBox", {0.5f, 0.5f}, {700.0f, 560.0f});
    TextAt(world, pauseBox, "Title", 70, "<color=#FCBA29>PAUSED</color>", {0.5f, 1.0f}, {600.0f, 100.0f},
           {0.0f, -80.0f});
    MakeButton(world, pauseBox, "Resume", "RESUME", {0.5f, 0.5f}, {440.0f, 100.0f}, {0.0f, 50.0f},
               on(&Lumo_GamePlay::ResumeGame), kGreen);
    MakeButton(world, pauseBox, "Restart", "RESTART", {0.5f, 0.5f}, {440.0f, 100.0f}, {0.0f, -70.0f},
               on(&Lumo_GamePlay::ReloadGame));
    MakeButton(world, pauseBox, "PauseMenu", "MAIN MENU", {0.5f, 0.5f}, {440.0f, 100.0f}, {0.0f, -190.0f},
               on(&Lumo_GamePlay::LoadMainMenu), kGrey);
    gp.PauseDialogue = pause.weak();

    kiln::Entity& win = Dialogue(world, panel, "GameWinDialogue");
    // This title and the stage title below lie on the same spot, one for a finished level and one
    // for a finished stage. The controller gets both objects, since showing them together would
    // print one text over the other.
    kiln::Entity& fullTitle = world.Create("GameWinTitle", &win.transform());
    At(fullTitle, {0.5f, 1.0f}, {520.0f, 80.0f}, {0.0f, -60.0f});
    Label(fullTitle, 48, "<color=#FCBA29>LEVEL COMPLETE!</color>");
    gp.GameWinTitleObject = fullTitle.weak();
    kiln::Entity& subTitle = world.Create("SubLevelWinTitle", &win.transform());
    At(subTitle, {0.5f, 1.0f}, {520.0f, 80.0f}, {0.0f, -60.0f});
    Label(subTitle, 48, "<color=#FCBA29>STAGE CLEAR!</color>");
    gp.SubLevelWinTitleObject = subTitle.weak();
    // A win is a landing, whatever the place: the caption says which place.
    kiln::Text& place = TextAt(world, win, "LandingPlace", 32, "", {0.5f, 1.0f}, {520.0f, 44.0f}, {0.0f, -118.0f});
    // The caption sits on the dialogue itself, not on its text, so opening the dialogue enables
    // it. That is when it clears the old line and reads the standings of the race that has just
    // ended.
    win.Add<LandingPlaceCaption>().text = place.weak<kiln::Text>();
    // The level numbers flank the distance bar: 60 wide at 235 from the centre, they begin at 205,
    // and the 380 wide bar ends at 190, which leaves 15 on either side.
    gp.CurrentLevelText = TextAt(world, win, "CurrentLevelText", 44, "1", {0.5f, 0.5f}, {60.0f, 60.0f}, {-235.0f, 130.0f})
                              .weak<kiln::Text>();
    gp.NextLevelText = TextAt(world, win, "NextLevelText", 44, "2", {0.5f, 0.5f}, {60.0f, 60.0f}, {235.0f, 130.0f})
                           .weak<kiln::Text>();
    kiln::Entity& bar = world.Create("DistanceBar", &win.transform());
    At(bar, {0.5f, 0.5f}, {380.0f, 40.0f}, {0.0f, 130.0f});
    Picture(bar, "ui_bar", kiln::Color(0.0f, 0.0f, 0.0f, 0.45f));
    kiln::Entity& fill = world.Create("DistanceProgressFill", &bar.transform());
    Fill(fill);
    auto& fillImage = Picture(fill, "ui_bar", kGreen);
    fillImage.fillMethod = kiln::FillMethod::Horizontal;
    fillImage.SetFillAmount(0.0f);
    gp.DistanceProgressFill = fillImage.weak<kiln::Image>();
    gp.DistanceProgressText = ChildLabel(world, bar, "DistanceProgressText", 26, "").weak<kiln::Text>();
    gp.GameWinMenuButton = MakeButton(world, win, "WinMenu", "MAIN MENU", {0.5f, 0.0f}, {440.0f, 90.0f},
                                      {0.0f, 80.0f}, on(&Lumo_GamePlay::LoadMainMenu), kGrey)
                               .entity()
                               .weak();
    // Next makes the same ReloadGame call as Restart and Retry. The button passes nothing on, so
    // which level comes up after the reload has to follow from stored progress.
    gp.GameWinNextButton = MakeButton(world, win, "WinNext", "NEXT", {0.5f, 0.0f}, {440.0f, 90.0f}, {0.0f, 190.0f},
                                      on(&Lumo_GamePlay::ReloadGame), kGreen)
                               .entity()
                               .weak();
    gp.GameWinDialogue = win.weak();

    kiln::Entity& loss = Dialogue(world, panel, "GameLooseDialogue");
    TextAt(world, loss, "Title", 52, "<color=#FF6B5B>CRASHED!</color>", {0.5f, 1.0f}, {520.0f, 80.0f}, {0.0f, -60.0f});
    // Unlike the two win buttons, these are not stored in the controller: they appear and vanish
    // with the loss dialogue as a whole.
    MakeButton(world, loss, "LossMenu", "MAIN MENU", {0.5f, 0.0f}, {440.0f, 90.0f}, {0.0f, 80.0f},
               on(&Lumo_GamePlay::LoadMainMenu), kGrey);
    MakeButton(world, loss, "LossRetry", "RETRY", {0.5f, 0.0f}, {440.0f, 90.0f}, {0.0f, 190.0f},
               on(&Lumo_GamePlay::ReloadGame), kGreen);
    gp.GameLooseDialogue = loss.weak();

    // In the loss dialogue's column, under its title: the offer runs from the
    // crash, before the dialogue frames it, and the standings keep the middle.
    kiln::Button& revive = MakeButton(world, panel, "Revive", "REVIVE (VIDEO)", {0.0f, 0.5f}, {440.0f, 120.0f},
                                      kDialogueCentre + glm::vec2(0.0f, 145.0f), on(&Lumo_GamePlay::ReviveWithVideo),
                                      kBlue, 38);
    kiln::Entity& reviveBar = world.Create("ReviveBar", &revive.entity().transform());
    // The bar is tied to both bottom corners of the button and so follows its width: 440 less 20
    // gives 420, with a height of 12.
    Rect(reviveBar, {0.0f, 0.0f}, {1.0f, 0.0f}, {-20.0f, 12.0f}, {0.0f, 12.0f});
    auto& reviveFill = Picture(reviveBar, "ui_bar", kGold);
    reviveFill.fillMethod = kiln::FillMethod::Horizontal;
    gp.ReviveFill = reviveFill.weak<kiln::Image>();
    // The button is a child of the race panel, not of the loss dialogue, so hiding that dialogue
    // does not hide the offer. It needs this reference to be switched on and off by itself.
    gp.ReviveButton = revive.entity().weak();

    // Also a child of the race panel, placed over the dialogue's middle. It covers heights 5 to
    // 95, between the win dialogue's distance bar, which ends at 160, and its Next button, whose
    // top is at -35. Moving any of the three means checking the others.
    kiln::Entity& reward = Panel(world, panel, "RewardPanel", {0.0f, 0.5f}, {360.0f, 90.0f}, kDialogueCentre,
                                 kiln::Color(1.0f, 1.0f, 1.0f, 0.15f));
    kiln::Entity& rewardCoin = world.Create("CoinIcon", &reward.transform());
    At(rewardCoin, {0.0f, 0.5f}, {60.0f, 60.0f}, {55.0f, 0.0f});
    Picture(rewardCoin, "coin", kiln::Color(1.0f));
    gp.RewardText = TextAt(world, reward, "RewardText", 48, "0", {0.6f, 0.5f}, {220.0f, 80.0f}).weak<kiln::Text>();
    gp.RewardPanel = reward.weak();
    return panel;
}

// The characters' looks ride on the player's ball, one child each.
void BuildCharacterSkins(kiln::World& world, Lumo_GamePlay& gp) {
    // If the graphics manager or its ball is not found, no skins are made, but Players still gets
    // one entry per character with an empty PlayerObject, so the indices keep their meaning.
    WorldGraphicsManager* graphics = world.Find<WorldGraphicsManager>(true);
    kiln::Entity* ball = graphics ? graphics->scene_ball.get() : nullptr;
    const auto& characters = ShippedCharacters();
    int chosen = GameManager::Instance().CurrentPlayer;
    // An index outside the list falls back to the first character; with five characters, both -1
    // and 5 become 0. Without this no skin would be active. The value in GameManager is left as it
    // is.
    if (chosen < 0 || chosen >= static_cast<int>(characters.size())) chosen = 0;
    for (size_t i = 0; i < characters.size(); ++i) {
        Lumo_GamePlay::PlayerAttributes p;
        if (ball) {
            const auto* base = ball->Get<kiln::Sprite>();
            kiln::Entity& skin = world.Create(characters[i].name, &ball->transform());
            auto& sprite = skin.Add<kiln::Sprite>();
            sprite.texture = characters[i].texture;
            // The skin takes the size of the ball's own sprite, or 1 by 1 if the ball has none,
            // and is sorted one step above the ball so that it covers it.
            sprite.size = base ? base->size : glm::vec2(1.0f);
            sprite.sortingOrder = kBallSortingOrder + 1;
            skin.SetActive(static_cast<int>(i) == chosen);
            p.PlayerObject = skin.weak();
        }
        gp.Players.push_back(std::move(p));
    }
}

}  // namespace

void BuildMenus(kiln::World& world) {
    SpawnStore(world);
    if (!Lumo_LeaderboardManager::Instance) {
        // The names are set before the component is added, so they are already there when it
        // starts.
        Lumo_LeaderboardManager::ConfiguredLeaderboards = {"sandglide.longest_landing", "sandglide.most_coins"};
        world.Create("LeaderboardManager").Add<Lumo_LeaderboardManager>();
    }
    if (!AdTimer::Instance) {
        // An ad after a race at most every 20 s of real time: a race takes
        // longer, so a player who races on sees one after each race.
        world.Create("AdTimer").Add<AdTimer>().MaxTime = 20.0f;
    }

    kiln::Entity& root = world.Create("Interface");
    auto& canvas = root.Add<kiln::Canvas>();
    canvas.referenceResolution = {1920.0f, 1080.0f};
    canvas.sortingOrder = 10;
    kiln::Entity& menu = BuildMainMenu(world, root);
    kiln::Entity& selection = BuildPlayerSelection(world, root);
    kiln::Entity& race = BuildRacePanel(world, root);
    // Only the menu starts up with the scene: the other panels start when shown.
    selection.SetActive(false);
    race.SetActive(false);
    // The wiring is done while the race panel is inactive, so the skins and the revive callback
    // are in place before the panel first starts.
    if (auto* gp = race.Get<Lumo_GamePlay>()) {
        BuildCharacterSkins(world, *gp);
        // The callback keeps a reference to the world, which must outlive it; it does, since the
        // component holding it belongs to an entity of that world. The panel itself thus needs no
        // knowledge of how the racer is put back.
        gp->OnRevive = [&world] { ReviveRacer(world); };
        race.Add<PlayerStandingsLook>();
    }
    auto& ui = root.Add<Lumo_InterfaceController>();
    ui.MainMenu = menu.weak();
    ui.PlayerSelection = selection.weak();
    ui.GamePlay = race.weak();
    // This call and the next receive nothing but the world, so they have to find the panels in it.
    // They therefore stay at the end, after the panels are built and wired.
    FitGamePanelsBesideLevelFlow(world);
    InstallScreenLayers(world);
}

void BuildSplashScene(kiln::World& world) {
    GameManager::Instance();
    kiln::Entity& root = SkyScreen(world, "SplashScreen");
    kiln::Entity& ball = world.Create("Logo", &root.transform());
    At(ball, {0.5f, 0.5f}, {260.0f, 260.0f}, {0.0f, 110.0f});
    Picture(ball, "ball_player", kiln::Color(1.0f));
    TextAt(world, root, "Title", 140, "<color=#FCBA29>SANDGLIDE</color>", {0.5f, 0.5f}, {1400.0f, 180.0f},
           {0.0f, -120.0f});
    TextAt(world, root, "Studio", 36, "a Wendlow game", {0.5f, 0.0f}, {800.0f, 60.0f}, {0.0f, 90.0f});
    // The component gets no references or settings here, so the splash runs on its own defaults.
    root.Add<Lumo_SplashScreen>();
}

// Registration just ties a name to a builder, which runs when that scene is loaded. The names are
// the keys for loading, so a renamed scene has to be renamed wherever it is requested. The scene
// "GamePlay" holds all the menus and is not the same thing as the race panel entity of that name.
void RegisterGameScenes(kiln::World& world) {
    world.RegisterScene("SplashScreen", BuildSplashScene);
    world.RegisterScene("LoadingScreen", BuildLoadingScene);
    // The order matters: BuildMenus looks for the race's ball to attach the character skins. Run
    // first, it would find none and the characters would have no looks in the race.
    world.RegisterScene("GamePlay", [](kiln::World& w) {
        BuildRaceScene(w);
        BuildMenus(w);
    });
}
