/*
 * Builds the race scene's panels in code on one canvas and hooks them to their controllers. Each
 * builder makes a full-screen panel, adds its controller component, stores weak handles to the
 * widgets that controller needs, and gives the buttons lambdas that call back into it. The panel
 * is then switched off and its weak handle put in GUIManager, so nothing shows until a panel is
 * activated. FitGamePanelsBesideLevelFlow later finds some of these children by name, so it has to
 * run after BuildGamePanels.
 */
#include "game/game_panels_scene.h"

#include "core/entity.h"
#include "core/world.h"
#include "game/race_session.h"
#include "game/ui_build.h"
#include "menus/game_menu.h"
#include "menus/gui_manager.h"
#include "menus/in_game_gui.h"
#include "menus/main_menu_gui.h"
#include "menus/pause_gui.h"
#include "menus/shop_gui.h"
#include "menus/shop_handler.h"
#include "menus/shop_item.h"
#include "menus/sounds_manager.h"
#include "menus/tutorial_gui.h"
#include "race/pemble_game_manager.h"
#include "race/ball_manager.h"
#include "race/race_score_feed.h"
#include "render/camera.h"
#include "render/sprite.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/rect_transform.h"
#include "ui/text.h"

using namespace ui_build;

namespace {

// Used both as an anchor and as the usual base for offsets: a positive y offset from it goes up
// the screen, a negative one down.
constexpr glm::vec2 kCentre{0.5f, 0.5f};
const kiln::Color kBlue = kiln::ColorFromBytes(60, 120, 230);
const kiln::Color kGreen = kiln::ColorFromBytes(85, 202, 77);
const kiln::Color kRed = kiln::ColorFromBytes(230, 90, 70);
// The alpha of 0.7 lets the race behind a dimmed panel still show faintly.
const kiln::Color kDim{0.05f, 0.04f, 0.08f, 0.7f};
constexpr float kShopItemSize = 1.4f;

// Makes an empty container stretched over the root. Only with dim does it get an Image of its own;
// without it the panel draws nothing itself, and just its children are seen over the race.
kiln::Entity& Panel(kiln::World& world, kiln::Entity& root, const char* name, bool dim) {
    kiln::Entity& panel = world.Create(name, &root.transform());
    Stretch(panel);
    if (dim) {
        auto& img = panel.Add<kiln::Image>();
        img.texture = "";
        img.color = kDim;
    }
    return panel;
}

// A square picture: size serves as both width and height, and the white tint leaves the texture's
// own colours unchanged.
kiln::Image& Icon(kiln::World& world, kiln::Entity& parent, const char* name, const char* texture, glm::vec2 anchor,
                  glm::vec2 at, float size) {
    return Picture(world, parent, name, texture, kiln::Color(1.0f), anchor, at, {size, size});
}

// Lets the racers go: through the framework main menu's play when the scene
// has one (its start counter and level flow), else as that play does, with
// the player's saved base speed and then the racers.
void StartRacers(kiln::World& world) {
    // Three lookups must succeed in turn: the menu, its Play child and the Button on it. If one
    // fails, control drops through to the direct start below.
    if (kiln::Entity* main = world.FindByName("MainMenu")) {
        if (kiln::Transform* play = main->transform().Find("Play")) {
            if (auto* b = play->entity().Get<kiln::Button>()) {
                // The menu is activated before its button is clicked, so the click does not reach
                // a button under a switched-off parent. Returning straight after it keeps the
                // racers from being let go a second time by the code below.
                main->SetActive(true);
                b->Click();
                return;
            }
        }
    }
    // The direct start. With no entity tagged Player, or one without a BallManager, nothing
    // happens.
    kiln::Entity* e = world.FindWithTag("Player");
    if (BallManager* bm = e ? e->Get<BallManager>() : nullptr) LetRacersGo(*bm);
}

// Returns the component already in the world if there is one, and then ignores name; otherwise it
// creates an entity of that name to carry a new one. The returned reference is not owned by the
// caller.
template <class T>
T& FindOrCreate(kiln::World& world, const char* name) {
    if (T* found = world.Find<T>(true)) return *found;
    return world.Create(name).Add<T>();
}

// Fills the panel shown during a race. The button lambdas capture a raw pointer to the component,
// so it must stay on the panel for as long as the buttons can be clicked; the other builders
// follow the same pattern.
void BuildInGame(kiln::World& world, kiln::Entity& root, GUIManager& gui) {
    kiln::Entity& panel = Panel(world, root, "InGameGUI", false);
    auto& c = panel.Add<InGameGUI>();
    // Anchored to the middle of the top edge, so the offset of -100 places the score 100 units
    // below that edge whatever the screen's height.
    c.scoreText = Label(world, panel, "Score", "SCORE 0", 36, {0.5f, 1.0f}, {0.0f, -100.0f}, {500.0f, 50.0f})
                      .weak<kiln::Text>();
    Icon(world, panel, "Diamond", "ui_diamond", {0.0f, 1.0f}, {70.0f, -130.0f}, 48.0f);
    c.specialPointsText = Label(world, panel, "SpecialPoints", "0", 40, {0.0f, 1.0f}, {230.0f, -130.0f}, {260.0f, 56.0f},
                                kiln::TextAlign::Left).weak<kiln::Text>();
    InGameGUI* p = &c;
    // FitGamePanelsBesideLevelFlow looks up this button and the next one by these exact names;
    // after a rename it would silently leave them where they are.
    Button(world, panel, "PauseButton", "II", kBlue, {1.0f, 1.0f}, {-80.0f, -200.0f}, {96.0f, 96.0f},
           [p] { p->OnPauseButtonClick(); }, "ui_button_round");
    Button(world, panel, "TutorialButton", "?", kBlue, {1.0f, 1.0f}, {-190.0f, -200.0f}, {96.0f, 96.0f},
           [p] { p->OnTutorialButtonClick(); }, "ui_button_round");
    panel.SetActive(false);
    // GUIManager gets a weak handle, not ownership: the entity belongs to the world, and users of
    // the handle must check it before use.
    gui.inGameGUI = panel.weak();
}

// Builds the dimmed pause panel, with its buttons stacked around the centre at 60, -80 and -220.
void BuildPause(kiln::World& world, kiln::Entity& root, GUIManager& gui) {
    kiln::Entity& panel = Panel(world, root, "PauseGUI", true);
    auto& c = panel.Add<PauseGUI>();
    Label(world, panel, "Title", "<color=#FCBA29>PAUSED</color>", 72, kCentre, {0.0f, 220.0f}, {800.0f, 100.0f});
    PauseGUI* p = &c;
    Button(world, panel, "CloseButton", "RESUME", kGreen, kCentre, {0.0f, 60.0f}, {420.0f, 110.0f},
           [p] { p->OnCloseButtonClick(); });
    Button(world, panel, "HomeButton", "HOME", kBlue, kCentre, {0.0f, -80.0f}, {420.0f, 110.0f},
           [p] { p->onHomeButtonClick(); });
    // The only button here whose handle is kept, so that PauseGUI can reach it after the build. It
    // has no caption and starts with the sound-on picture.
    c.soundButton = Button(world, panel, "SoundButton", "", kBlue, kCentre, {0.0f, -220.0f}, {110.0f, 110.0f},
                           [p] { p->OnSoundButtonClick(); }, "ui_sound_on").weak<kiln::Button>();
    panel.SetActive(false);
    gui.pauseGUI = panel.weak();
}

void BuildTutorial(kiln::World& world, kiln::Entity& root, GUIManager& gui) {
    kiln::Entity& panel = Panel(world, root, "TutorialGUI", true);
    auto& c = panel.Add<TutorialGUI>();
    Label(world, panel, "Title", "<color=#FCBA29>HOW TO PLAY</color>", 64, kCentre, {0.0f, 300.0f}, {900.0f, 90.0f});
    const char* lines[] = {"Hold on the way down a dune to dive and gain speed.",
                           "Let go before the crest to fly.",
                           "Land on the next down-slope: smooth and perfect landings",
                           "boost the next climb and earn a special point each."};
    // The rows step down by 60 units, giving heights of 180, 120, 60 and 0, which leaves room for
    // the buttons at -200. The bound of 4 must match the number of entries in lines.
    for (int i = 0; i < 4; ++i)
        Label(world, panel, "Line", lines[i], 38, kCentre, {0.0f, 180.0f - 60.0f * static_cast<float>(i)}, {1500.0f, 56.0f});
    TutorialGUI* p = &c;
    Button(world, panel, "CloseButton", "GOT IT", kGreen, kCentre, {-240.0f, -200.0f}, {380.0f, 110.0f},
           [p] { p->OnCloseButtonClick(); });
    Button(world, panel, "HomeButton", "HOME", kBlue, kCentre, {200.0f, -200.0f}, {300.0f, 110.0f},
           [p] { p->onHomeButtonClick(); });
    c.soundButton = Button(world, panel, "SoundButton", "", kBlue, kCentre, {460.0f, -200.0f}, {110.0f, 110.0f},
                           [p] { p->OnSoundButtonClick(); }, "ui_sound_on").weak<kiln::Button>();
    panel.SetActive(false);
    gui.tutorialGUI = panel.weak();
}

// The template main menu: best score and games, play, shop, rate. Its play
// starts a new race: a race that already ran is replaced by a fresh scene.
void BuildMainMenu(kiln::World& world, kiln::Entity& root, GUIManager& gui) {
    kiln::Entity& panel = Panel(world, root, "MainMenuGUI", true);
    auto& c = panel.Add<MainMenuGUI>();
    Label(world, panel, "Title", "<color=#FCBA29>SANDGLIDE</color>", 96, kCentre, {0.0f, 300.0f}, {1000.0f, 130.0f});
    // The caption alone is set here; the handle lets MainMenuGUI replace the text with the real
    // figure.
    c.highscoreText = Label(world, panel, "HighScore", "BEST ", 44, kCentre, {0.0f, 170.0f}, {800.0f, 60.0f})
                          .weak<kiln::Text>();
    c.gamesPlayedText = Label(world, panel, "GamesPlayed", "GAMES ", 44, kCentre, {0.0f, 110.0f}, {800.0f, 60.0f})
                            .weak<kiln::Text>();
    MainMenuGUI* p = &c;
    // The lambda outlives this call, so it copies a pointer to the world, which must live at least
    // as long as the button.
    kiln::World* w = &world;
    Button(world, panel, "PlayButton", "PLAY", kGreen, kCentre, {0.0f, -40.0f}, {460.0f, 130.0f}, [p, w] {
        // Once a race has started, Play only reloads the current scene and skips the normal start.
        // With no active scene name there is nothing to reload, and the click ends without effect.
        if (RaceScoreFeed::instance && RaceScoreFeed::instance->started()) {
            if (!w->activeScene().empty()) w->LoadScene(w->activeScene());
            return;
        }
        const PembleGameManager* game = PembleGameManager::instance;
        // Worked out before OnPlayButtonClick, because that call may move the game out of the menu
        // state and the test would then fail. A missing game manager counts as not accepted.
        const bool accepted = game && game->StartAccepted() && game->gameState == PembleGameManager::GameState::menu;
        p->OnPlayButtonClick();
        // The panel's handler runs on each press that gets this far, but the racers are let go
        // only if the press was accepted.
        if (accepted) StartRacers(*w);
    });
    Button(world, panel, "ShopButton", "SHOP", kBlue, kCentre, {-140.0f, -190.0f}, {260.0f, 100.0f},
           [p] { p->OnShopButtonClick(); });
    Button(world, panel, "RateButton", "RATE", kBlue, kCentre, {140.0f, -190.0f}, {260.0f, 100.0f},
           [p] { p->OnRateButtonClick(); });
    panel.SetActive(false);
    gui.mainMenuGUI = panel.weak();
}

// Builds the shop in two halves: world objects (camera, carousel items, handlers) and the canvas
// panel with texts and buttons.
void BuildShop(kiln::World& world, kiln::Entity& root, GUIManager& gui) {
    // The carousel, far above the race, seen by its own camera over the race's.
    kiln::Entity& camera = world.Create("ShopCamera");
    // Set 10 units back along z and level with kShopHeight. The carousel stands half a unit
    // higher, at 1000.5, so the items appear a little above the middle of the view.
    camera.transform().SetPosition({0.0f, kShopHeight, -10.0f});
    auto& cam = camera.Add<kiln::Camera>();
    cam.orthographicSize = 4.0f;
    cam.depth = 10;
    cam.backgroundColor = kiln::ColorFromBytes(40, 34, 70);
    camera.Add<ShopCamera>();
    // Drawn only while the shop is open.
    cam.SetEnabled(false);

    kiln::Entity& container = world.Create("ShopItemContainer");
    container.transform().SetPosition({0.0f, kShopHeight + 0.5f, 0.0f});
    container.Add<ShopItemContainer>();
    // One child per offer, in table order, each with a sprite and a ShopItem. A new entry in
    // kShopOffers needs no change here.
    for (const ShopOffer& offer : kShopOffers) {
        kiln::Entity& e = world.Create(offer.name, &container.transform());
        auto& sprite = e.Add<kiln::Sprite>();
        sprite.texture = offer.texture;
        sprite.size = glm::vec2(kShopItemSize);
        auto& item = e.Add<ShopItem>();
        item.price = offer.price;
        // A free item needs no purchase: Pebble at price 0 starts unlocked, Cherry at 5 does not.
        item.unlockedByDefault = offer.price == 0;
    }
    kiln::Entity& handler = world.Create("ShopHandler");
    // Both handlers start disabled, like the shop camera, so opening the shop has to enable all
    // three.
    handler.Add<ShopHandler>().SetEnabled(false);
    handler.Add<ScrollHandler>().SetEnabled(false);

    // Not dimmed, since a dark layer on the canvas would also darken the carousel behind it.
    kiln::Entity& panel = Panel(world, root, "ShopGUI", false);
    auto& c = panel.Add<ShopGUI>();
    Label(world, panel, "Title", "<color=#FCBA29>SHOP</color>", 72, {0.5f, 1.0f}, {0.0f, -80.0f}, {800.0f, 100.0f});
    c.selectedItemText = Label(world, panel, "SelectedItem", "", 56, kCentre, {0.0f, -250.0f}, {800.0f, 70.0f})
                             .weak<kiln::Text>();
    c.bottomSpecialPointImage = Icon(world, panel, "PriceDiamond", "ui_diamond", kCentre, {150.0f, -250.0f}, 48.0f)
                                    .weak<kiln::Image>();
    // The price beside the name, both above the row of buttons.
    c.selectedItemPriceText = Label(world, panel, "Price", "", 44, kCentre, {260.0f, -250.0f}, {160.0f, 60.0f},
                                    kiln::TextAlign::Left).weak<kiln::Text>();
    Icon(world, panel, "Diamond", "ui_diamond", {1.0f, 1.0f}, {-300.0f, -80.0f}, 56.0f);
    c.specialPointsText = Label(world, panel, "SpecialPoints", "0", 48, {1.0f, 1.0f}, {-130.0f, -80.0f}, {260.0f, 60.0f},
                                kiln::TextAlign::Left).weak<kiln::Text>();
    ShopGUI* p = &c;
    // The row of buttons just above the banner's band, under the item's name.
    c.unlockButton = Button(world, panel, "UnlockButton", "UNLOCK", kGreen, {0.5f, 0.0f}, {0.0f, 170.0f}, {400.0f, 110.0f},
                            [p] { p->onUnlockButtonClick(); }).entity().weak();
    // Has the same place and size as the unlock button, so only one of the two should be active at
    // a time. Both are kept as entity handles so that a whole button can be switched on or off.
    c.playButton = Button(world, panel, "UseButton", "USE", kGreen, {0.5f, 0.0f}, {0.0f, 170.0f}, {400.0f, 110.0f},
                          [p] { p->onPlayButtonClick(); }).entity().weak();
    Button(world, panel, "BackButton", "BACK", kRed, {0.0f, 0.0f}, {200.0f, 170.0f}, {260.0f, 100.0f},
           [p] { p->OnBackButtonClick(); });
    panel.SetActive(false);
    gui.shopGUI = panel.weak();
}

// Geometry of the game-over column, in canvas units: its top edge lines up
// with the standings and the level dialogue (170 below the screen's top).
constexpr float kColumnWidth = 440.0f;
// Both heights leave 20 units under the last row. The play row is centred at -515 and 90 tall, so
// it ends at 560 of 580; without it, the row at -430, 60 tall, ends at 460 of 480.
constexpr float kColumnHeight = 580.0f;
constexpr float kColumnHeightWithoutPlay = 480.0f;
constexpr float kColumnTop = 370.0f;  // above the screen's centre

// The right-hand column of the end of a race, beside the standings; its
// contents hang from its top, so that it can lose its last row.
void BuildGameOver(kiln::World& world, kiln::Entity& root, GUIManager& gui) {
    kiln::Entity& panel = Panel(world, root, "GameOverGUI", false);
    auto& c = panel.Add<GameOverGUI>();
    // The position refers to the column's centre, so half the height is taken off the top: 370 -
    // 290 = 80. The name "Column" is what the later fitting step searches for.
    kiln::Entity& column = Node(world, panel, "Column", {1.0f, 0.5f}, {-250.0f, kColumnTop - kColumnHeight / 2.0f},
                                {kColumnWidth, kColumnHeight});
    auto& back = column.Add<kiln::Image>();
    back.texture = "ui_panel";
    // Opaque, in the colour of the standings beside it: the landing zone's
    // marker posts must not show through the column.
    back.color = kiln::Color(0.09f, 0.07f, 0.06f, 1.0f);
    const glm::vec2 top{0.5f, 1.0f};
    // Neutral about the outcome: the level dialogue beside it tells a win from a crash.
    Label(world, column, "Title", "<color=#FCBA29>RACE OVER</color>", 56, top, {0.0f, -60.0f}, {420.0f, 80.0f});
    Label(world, column, "ScoreCaption", "SCORE", 30, top, {-100.0f, -130.0f}, {200.0f, 44.0f});
    c.scoreText = Label(world, column, "Score", "0", 52, top, {-100.0f, -180.0f}, {200.0f, 64.0f}).weak<kiln::Text>();
    Label(world, column, "BestCaption", "BEST", 30, top, {100.0f, -130.0f}, {200.0f, 44.0f});
    c.highScoreText = Label(world, column, "HighScore", "0", 52, top, {100.0f, -180.0f}, {200.0f, 64.0f})
                          .weak<kiln::Text>();
    Icon(world, column, "Diamond", "ui_diamond", top, {-50.0f, -250.0f}, 48.0f);
    c.diamondText = Label(world, column, "Diamonds", "0", 44, top, {50.0f, -250.0f}, {140.0f, 56.0f},
                          kiln::TextAlign::Left).weak<kiln::Text>();
    GameOverGUI* p = &c;
    Button(world, column, "BallShopButton", "SHOP", kBlue, top, {0.0f, -345.0f}, {300.0f, 80.0f},
           [p] { p->OnBallShopClick(); });
    c.GetCoinButton = Button(world, column, "GetCoinButton", "BONUS", kBlue, top, {-85.0f, -430.0f}, {160.0f, 60.0f},
                             [p] { p->OnGetCoinButtonClick(); }).weak<kiln::Button>();
    Button(world, column, "ShareButton", "SHARE", kBlue, top, {85.0f, -430.0f}, {160.0f, 60.0f},
           [p] { p->OnShareButtonClick(); });
    // The last row, and the one the fitting step hides; a row added below it would fall outside
    // the shortened column.
    Button(world, column, "PlayButton", "PLAY AGAIN", kGreen, top, {0.0f, -515.0f}, {360.0f, 90.0f},
           [p] { p->OnPlayButtonClick(); });
    panel.SetActive(false);
    gui.gameOverGUI = panel.weak();
}

void BuildOneMoreChance(kiln::World& world, kiln::Entity& root, GUIManager& gui) {
    // A column on the right, undimmed, in the slot the game-over column takes
    // after it: beside the standings, clear of the level flow's loss dialogue.
    kiln::Entity& panel = Panel(world, root, "OneMoreChanceGUI", false);
    auto& c = panel.Add<OneMoreChanceGUI>();
    // Shorter than the game-over column but with the same top edge: its centre lies at 370 - 210 =
    // 160. Its contents are anchored to the centre, as this column is not resized afterwards.
    constexpr float kHeight = 420.0f;
    kiln::Entity& column = Node(world, panel, "Column", {1.0f, 0.5f}, {-250.0f, kColumnTop - kHeight / 2.0f},
                                {kColumnWidth, kHeight});
    auto& back = column.Add<kiln::Image>();
    back.texture = "ui_panel";
    back.color = kiln::Color(0.09f, 0.07f, 0.06f, 1.0f);
    Label(world, column, "Title", "<color=#FCBA29>CRASHED!</color>", 56, kCentre, {0.0f, 140.0f}, {420.0f, 80.0f});
    OneMoreChanceGUI* p = &c;
    kiln::World* w = &world;
    // Taking the chance runs the race again from its start.
    Button(world, column, "OneMoreChanceButton", "ONE MORE CHANCE", kGreen, kCentre, {0.0f, 20.0f}, {420.0f, 80.0f},
           [p, w] {
               // The panel's handler goes first, because the reload replaces the scene that this
               // panel belongs to.
               p->OnOneMoreChanceButtonClick();
               if (!w->activeScene().empty()) w->LoadScene(w->activeScene());
           });
    Button(world, column, "GameOverButton", "GIVE UP", kRed, kCentre, {0.0f, -110.0f}, {300.0f, 80.0f},
           [p] { p->OnGameOverButtonClick(); });
    panel.SetActive(false);
    gui.oneMoreChanceGUI = panel.weak();
}

}  // namespace

// Adjusts panels that are already built, and returns early if there is no GUIManager. Each child
// is looked up and checked separately, so a missing one skips only its own step. The values set
// are fixed, so a second call changes nothing more.
void FitGamePanelsBesideLevelFlow(kiln::World& world) {
    const GUIManager* gui = world.Find<GUIManager>(true);
    if (!gui) return;
    if (kiln::Entity* inGame = gui->inGameGUI.get()) {
        if (kiln::Transform* pause = inGame->transform().Find("PauseButton")) pause->entity().SetActive(false);
        // Beside the level flow's pause button, in its row.
        if (kiln::Transform* help = inGame->transform().Find("TutorialButton")) {
            // Only the offset changes, from {-190, -200}; the anchor in the top right corner and
            // the size stay.
            if (auto* rt = help->entity().Get<kiln::RectTransform>()) rt->anchoredPosition = {-210.0f, -70.0f};
        }
    }
    if (kiln::Entity* over = gui->gameOverGUI.get()) {
        if (kiln::Transform* column = over->transform().Find("Column")) {
            // Play again would reload the scene, which opens on the main menu:
            // the level dialogue's buttons already lead there and to the next race.
            if (kiln::Transform* play = column->Find("PlayButton")) play->entity().SetActive(false);
            if (auto* rt = column->entity().Get<kiln::RectTransform>()) {
                // Height and centre must change together: the centre becomes 370 - 240 = 130,
                // which keeps the top edge at 370. The rows hang from that edge, so they stay
                // where they were while the bottom moves up by 100.
                rt->sizeDelta.y = kColumnHeightWithoutPlay;
                rt->anchoredPosition.y = kColumnTop - kColumnHeightWithoutPlay / 2.0f;
            }
        }
    }
}

// Meant to run once per scene: the two managers below are reused if present, but the canvas,
// GUIManager, panels and shop objects are created anew on each call.
void BuildGamePanels(kiln::World& world) {
    FindOrCreate<SoundsManager>(world, "SoundsManager");
    FindOrCreate<RaceScoreFeed>(world, "RaceScoreFeed");
    // Over the framework's interface (sorting order 10): these panels open on top of it.
    kiln::Entity& root = Canvas(world, "GUI", 12);
    // Each builder fills its own handle in this one GUIManager, so the component has to exist
    // before the first of them runs.
    auto& gui = root.Add<GUIManager>();
    BuildInGame(world, root, gui);
    BuildMainMenu(world, root, gui);
    BuildShop(world, root, gui);
    BuildGameOver(world, root, gui);
    BuildOneMoreChance(world, root, gui);
    BuildPause(world, root, gui);
    BuildTutorial(world, root, gui);
}
