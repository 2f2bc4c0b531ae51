// The shipped route's screens each show one interface: the race's display
// only in the race, one pause button, an end of race whose panels stand side
// by side without overlapping or offering an action twice, and a crash that
// offers the revive video and the one more chance one after the other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/entity.h"
#include "core/world.h"
#include "framework/fade_system.h"
#include "framework/game_manager.h"
#include "framework/lumo_interface_controller.h"
#include "framework/save_data.h"
#include "game/ad_services.h"
#include "game/characters.h"
#include "game/game_route.h"
#include "game/landing_place_caption.h"
#include "game/race_scene.h"
#include "game/screen_layers.h"
#include "mediation/vantor.h"
#include "menus/gui_manager.h"
#include "menus/lumo_gameplay.h"
#include "menus/lumo_main_menu.h"
#include "race/ball_manager.h"
#include "race/players_manager.h"
#include "storage/data_folder.h"
#include "storage/preference_store.h"
#include "support/fresh_session.h"
#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/rect_transform.h"
#include "ui/text.h"

namespace {

// An element's rectangle as fractions of a 16:9 screen (x, y from the bottom
// left, width, height): canvases of different reference sizes compare.
glm::vec4 OnScreen(const kiln::Entity& e) {
    // Walks from the element up to the nearest canvas and keeps each entity passed. The canvas
    // itself stays out of the chain, since its reference resolution gives the starting rectangle.
    std::vector<const kiln::Entity*> chain;
    const kiln::Canvas* canvas = nullptr;
    for (const kiln::Transform* t = &e.transform(); t; t = t->parent()) {
        if ((canvas = t->entity().Get<kiln::Canvas>())) break;
        chain.push_back(&t->entity());
    }
    // An element with no canvas above it has no screen to measure against and gets a rectangle of
    // zeros.
    if (!canvas) return glm::vec4(0.0f);
    const glm::vec2 ref = canvas->referenceResolution;
    glm::vec4 r{0.0f, 0.0f, ref.x, ref.y};
    // The chain was gathered from the element upwards, so it is read backwards: each RectIn needs
    // the rectangle its parent already resolved to. An entity without a RectTransform passes the
    // parent's rectangle on unchanged.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (const auto* rt = (*it)->Get<kiln::RectTransform>()) r = rt->RectIn(r);
    }
    // On a 1280 by 720 canvas, a rectangle at (320, 180) of 640 by 360 comes out as (0.25, 0.25,
    // 0.5, 0.5).
    return {r.x / ref.x, r.y / ref.y, r.z / ref.x, r.w / ref.y};
}

// Steps the world alone. The route's AfterFrame is not called here, so changes of screen are
// waited for with ToMenu, Play or a RunUntil.
void Frames(kiln::World& world, int n) {
    for (int i = 0; i < n; ++i) world.Step(1.0 / 60.0);
}

bool Overlap(const glm::vec4& a, const glm::vec4& b) {
    // The comparisons are strict, so rectangles that merely touch do not overlap: one spanning 0
    // to 0.5 beside one starting at 0.5 fails 0.5 < 0.5.
    return a.x < b.x + b.z && b.x < a.x + a.z && a.y < b.y + b.w && b.y < a.y + a.w;
}

// The test banner covers the bottom 64 of 720 pixels.
constexpr float kBannerTop = 64.0f / 720.0f;

// The helpers walk a route to a known screen. Each test builds its own GameRoute, calls ToMenu
// first and then Play, because Play goes through the main menu's instance.
class ScreenLayersTest : public ::testing::Test, protected FreshSession {
protected:
    // With no fade system there is nothing to wait for, which counts as settled. ToMenu and Play
    // ask this as well as the screen being active, since a screen can be active while the fade
    // still runs.
    bool Settled() {
        const FadeSystem* fade = FadeSystem::Instance;
        return !(fade && fade->fading());
    }
    void ToMenu(GameRoute& route) {
        // The condition also does the per-frame work: each check runs AfterFrame and answers the
        // consent question, so a dialog that turns up late does not hold the walk until the
        // ten-second limit.
        ASSERT_TRUE(route.world().RunUntil([&] {
            route.AfterFrame();
            route.AnswerConsent();
            return Lumo_MainMenu::instance && Lumo_MainMenu::instance->isActiveAndEnabled() && Settled();
        }, 10.0));
    }
    kiln::Entity& Named(kiln::World& world, const char* path) {
        // "Root/Child/..." by names from a top-level object.
        std::string p(path);
        // A path without a slash leaves npos here, so substr takes the whole name and the loop
        // below is skipped.
        const size_t slash = p.find('/');
        kiln::Entity* e = world.FindByName(p.substr(0, slash));
        while (e && slash != std::string::npos) {
            // Drops the segment already resolved. For "GUI/ShopGUI/Price" the first pass leaves
            // "ShopGUI/Price" and finds ShopGUI, and the second leaves "Price" and finds it under
            // ShopGUI.
            p = p.substr(p.find('/') + 1);
            const size_t next = p.find('/');
            kiln::Transform* t = e->transform().Find(p.substr(0, next));
            e = t ? &t->entity() : nullptr;
            // The last segment has no slash left. Another pass would add 1 to npos, which wraps to
            // 0, and look for the same name again beneath the entity just found.
            if (next == std::string::npos) break;
        }
        EXPECT_NE(e, nullptr) << path;
        static kiln::Entity* none = nullptr;
        return e ? *e : *none;
    }
    // Needs a live main menu, so ToMenu comes first. It returns once the gameplay screen is active
    // and the fade is over, which does not yet mean the ball is moving: the crash test waits for
    // that separately.
    void Play(GameRoute& route) {
        Lumo_MainMenu::instance->PlayGame();
        ASSERT_TRUE(route.world().RunUntil([&] {
            route.AfterFrame();
            return Lumo_GamePlay::instance && Lumo_GamePlay::instance->isActiveAndEnabled() && Settled();
        }, 5.0));
    }
};

TEST_F(ScreenLayersTest, TheRaceDisplayDrawsOnlyInTheRaceBesideOnePauseButton) {
    GameRoute route(3);
    kiln::World& world = route.world();
    ToMenu(route);
    Frames(route.world(), 2);
    const char* raceDisplay[] = {"RaceHud/CoinCount", "RaceHud/CoinIcon", "RaceCanvas/ProgressBar"};
    for (const char* piece : raceDisplay) EXPECT_FALSE(DrawnOnScreen(Named(world, piece))) << "main menu: " << piece;

    // The settings and exit boxes cover the menu, the item menus' buttons too.
    kiln::Entity& items = Named(world, "MenuButtons/ItemsButton");
    EXPECT_TRUE(DrawnOnScreen(items));
    // Both boxes go through the same check by way of pointers to the menu's member functions.
    for (auto open : {&Lumo_MainMenu::OpenSettingsScreen, &Lumo_MainMenu::OpenExitScreen}) {
        (Lumo_MainMenu::instance->*open)();
        // Visibility is read one step after the change, here and after closing, not in the same
        // frame.
        Frames(world, 1);
        EXPECT_FALSE(DrawnOnScreen(items));
        // Both boxes are switched off whichever one was opened, so the next pass starts from the
        // bare menu.
        Lumo_MainMenu::instance->SettingsScreen->SetActive(false);
        Lumo_MainMenu::instance->ExitScreen->SetActive(false);
        Frames(world, 1);
        EXPECT_TRUE(DrawnOnScreen(items));
    }
    // Nothing of the screen below reads through a box opened over it.
    for (const char* box : {"Interface/MainMenu/SettingsScreen/SettingsBox", "Interface/MainMenu/ExitScreen/ExitBox",
                            "StoreManager/StorePanel/StoreBox"})
        EXPECT_FLOAT_EQ(Named(world, box).Get<kiln::Image>()->color.a, 1.0f) << box;

    // The shop: the item's name clear of the row of buttons, the row clear of the banner.
    for (const char* button : {"GUI/ShopGUI/UnlockButton", "GUI/ShopGUI/UseButton", "GUI/ShopGUI/BackButton"}) {
        const glm::vec4 r = OnScreen(Named(world, button));
        for (const char* line : {"GUI/ShopGUI/SelectedItem", "GUI/ShopGUI/Price", "GUI/ShopGUI/PriceDiamond"})
            EXPECT_FALSE(Overlap(r, OnScreen(Named(world, line)))) << button << " / " << line;
        // The lower edge of the button may sit exactly on the banner's top, about 0.089 of the
        // screen height, but not below it.
        EXPECT_GE(r.y, kBannerTop) << button;
    }

    Lumo_MainMenu::instance->PlayerSelection();
    // The character screen must be active along with all its parents and the fade finished, or the
    // check could still be looking at the menu just left.
    ASSERT_TRUE(world.RunUntil([&] {
        return Lumo_InterfaceController::Instance->PlayerSelection->activeInHierarchy() && Settled();
    }, 5.0));
    Frames(world, 2);
    for (const char* piece : raceDisplay) EXPECT_FALSE(DrawnOnScreen(Named(world, piece))) << "characters: " << piece;
    // Leaves through the controller, naming the screen being left, and ToMenu then waits for the
    // menu again because Play depends on it.
    Lumo_InterfaceController::Instance->StartMainMenu(Ostrel::Lumo::Scenes::PlayerSelection);
    ToMenu(route);

    Play(route);
    Frames(world, 2);
    // The same three pieces that had to be hidden on the other screens must show here, which
    // proves the earlier checks did not pass simply because the pieces never draw.
    for (const char* piece : raceDisplay) EXPECT_TRUE(DrawnOnScreen(Named(world, piece))) << "race: " << piece;
    kiln::Entity& pause = Named(world, "Interface/GamePlay/Pause");
    EXPECT_TRUE(DrawnOnScreen(pause));
    EXPECT_FALSE(DrawnOnScreen(Named(world, "GUI/InGameGUI/PauseButton"))) << "one pause button";
    kiln::Entity& help = Named(world, "GUI/InGameGUI/TutorialButton");
    EXPECT_TRUE(DrawnOnScreen(help));
    // The top bar: nothing on top of another.
    const std::vector<kiln::Entity*> bar = {&Named(world, "RaceHud/CoinCount"), &Named(world, "RaceCanvas/ProgressBar"),
                                            &Named(world, "Interface/GamePlay/SubLevelPanel"), &pause, &help};
    // Starting j after i compares each pair once: five elements make ten pairs.
    for (size_t i = 0; i < bar.size(); ++i)
        for (size_t j = i + 1; j < bar.size(); ++j)
            EXPECT_FALSE(Overlap(OnScreen(*bar[i]), OnScreen(*bar[j]))) << bar[i]->name() << " / " << bar[j]->name();

    // Under the framework's pause, the race's own buttons cannot be reached.
    Lumo_GamePlay::instance->PauseGame();
    Frames(world, 1);
    EXPECT_FALSE(DrawnOnScreen(help));
    // Resuming has to bring the button back, so a button hidden for good by the pause would fail
    // below.
    Lumo_GamePlay::instance->ResumeGame();
    Frames(world, 1);
    EXPECT_TRUE(DrawnOnScreen(help));
}

TEST_F(ScreenLayersTest, TheEndOfAWinStandsSideBySideInTheChosenLook) {
    GameRoute route(11);
    // Nobody steers in this test, so autoplay is switched on before the race starts and carries it
    // to its end.
    route.EnableRaceAutoplay();
    kiln::World& world = route.world();
    ToMenu(route);
    // Any index but 0 would do: with the first character, the ball check at the end could not tell
    // the chosen look from the default one.
    const int chosen = 2;
    // Set before Play, so that the race is started with this character.
    GameManager::Instance().CurrentPlayer = chosen;
    Play(route);
    // The level flow and the panel manager finish on their own, so both are awaited. The limit of
    // 150 simulated seconds has to cover a whole race.
    ASSERT_TRUE(world.RunUntil([&] {
        route.AfterFrame();
        const GUIManager* gui = GUIManager::instance;
        return Lumo_GamePlay::instance->settled() && gui && gui->gameOverGUI && gui->gameOverGUI->activeSelf();
    }, 150.0));
    // Everything below looks at the win dialogue, so another outcome stops the test here.
    ASSERT_STREQ(Lumo_GamePlay::instance->outcome(), "win");
    Frames(world, 2);

    kiln::Entity& dialogue = Named(world, "Interface/GamePlay/GameWinDialogue");
    kiln::Entity& standings = Named(world, "RaceCanvas/Standings");
    kiln::Entity& column = Named(world, "GUI/GameOverGUI/Column");
    const std::vector<kiln::Entity*> panels = {&dialogue, &standings, &column};
    const std::vector<kiln::Entity*> topBar = {&Named(world, "Interface/GamePlay/Pause"),
                                               &Named(world, "RaceCanvas/ProgressBar"),
                                               &Named(world, "Interface/GamePlay/SubLevelPanel"),
                                               &Named(world, "RaceHud/CoinCount")};
    for (size_t i = 0; i < panels.size(); ++i) {
        // OnScreen works from layout alone and gives a rectangle for a hidden element too, so
        // being drawn is asserted before any position is compared.
        ASSERT_TRUE(DrawnOnScreen(*panels[i])) << panels[i]->name();
        const glm::vec4 r = OnScreen(*panels[i]);
        EXPECT_GE(r.y, kBannerTop) << panels[i]->name() << " clears the banner";
        EXPECT_GE(r.x, 0.0f);
        EXPECT_LE(r.x + r.z, 1.0f);
        for (size_t j = i + 1; j < panels.size(); ++j)
            EXPECT_FALSE(Overlap(r, OnScreen(*panels[j]))) << panels[i]->name() << " / " << panels[j]->name();
        // The top bar stays in the scene behind the end of race, so each panel is also held
        // against its four pieces.
        for (kiln::Entity* piece : topBar)
            EXPECT_FALSE(Overlap(r, OnScreen(*piece))) << panels[i]->name() << " / " << piece->name();
    }
    // The reward sits inside the dialogue's column.
    const glm::vec4 d = OnScreen(dialogue);
    const glm::vec4 reward = OnScreen(Named(world, "Interface/GamePlay/RewardPanel"));
    // Edges may coincide: the reward may fill the dialogue's full width and still count as inside.
    EXPECT_TRUE(reward.x >= d.x && reward.x + reward.z <= d.x + d.z && reward.y >= d.y && reward.y + reward.w <= d.y + d.w);
    // The next race and the main menu are the dialogue's; play again (a
    // reload onto the main menu) would repeat them under another name.
    EXPECT_TRUE(DrawnOnScreen(Named(world, "Interface/GamePlay/GameWinDialogue/WinNext")));
    EXPECT_TRUE(DrawnOnScreen(Named(world, "Interface/GamePlay/GameWinDialogue/WinMenu")));
    EXPECT_FALSE(DrawnOnScreen(Named(world, "GUI/GameOverGUI/Column/PlayButton")));
    for (const char* kept : {"BallShopButton", "GetCoinButton", "ShareButton"})
        EXPECT_TRUE(DrawnOnScreen(Named(world, (std::string("GUI/GameOverGUI/Column/") + kept).c_str()))) << kept;

    // The title speaks of the landing; the caption gives the place the standings show.
    const PlayersManager& players = *PlayersManager::Instance;
    // Zero means not found. Result is in finishing order, so index 3 is fourth place.
    int place = 0;
    for (size_t i = 0; i < players.Result.size(); ++i)
        if (players.Result[i].Name == kPlayerRacerName) place = static_cast<int>(i) + 1;
    // Also protects the row lookup below, where a place of 0 would make place - 1 wrap to a huge
    // index.
    ASSERT_GT(place, 0);
    auto* caption = Named(world, "Interface/GamePlay/GameWinDialogue/LandingPlace").Get<kiln::Text>();
    ASSERT_NE(caption, nullptr);
    // Second among six, for instance, must read "You landed 2nd of 6".
    EXPECT_EQ(caption->text(), "You landed " + LandingPlaceCaption::Ordinal(place) + " of " +
                                   std::to_string(players.Result.size()));

    // The player's row wears the chosen character's ball.
    kiln::Entity* positions = players.PositionParent.get();
    ASSERT_NE(positions, nullptr);
    // The rows follow the same order as Result but count from 0, so second place is child 1.
    kiln::Transform* row = positions->transform().child(static_cast<size_t>(place - 1));
    ASSERT_NE(row, nullptr);
    kiln::Transform* ball = row->Find("Ball");
    ASSERT_NE(ball, nullptr);
    EXPECT_TRUE(ball->entity().activeSelf());
    EXPECT_EQ(ball->entity().Get<kiln::Image>()->texture, ShippedCharacters()[chosen].texture);
    // If the chosen and the first character shared a texture, the check above would pass with the
    // default look as well.
    EXPECT_NE(ShippedCharacters()[chosen].texture, ShippedCharacters()[0].texture);
}

TEST(LandingPlace, OrdinalsReadAsPlaces) {
    // 11, 12 and 13 take "th" although they end in 1, 2 and 3, while 21 and 22 go back to "st" and
    // "nd". A rule on the last digit alone would give "11st".
    const struct {
        int place;
        const char* text;
    } cases[] = {{1, "1st"}, {2, "2nd"}, {3, "3rd"}, {4, "4th"}, {11, "11th"}, {12, "12th"}, {13, "13th"}, {21, "21st"}, {22, "22nd"}};
    for (const auto& c : cases) EXPECT_EQ(LandingPlaceCaption::Ordinal(c.place), c.text);
}

TEST_F(ScreenLayersTest, ACrashOffersTheReviveVideoThenTheOneMoreChance) {
    GameRoute route(5);
    kiln::World& world = route.world();
    // The ad network's stand-in, for the rewarded video of the revive offer.
    AdServices ads(world);
    ads.Start();
    ToMenu(route);
    // The revive offer needs a rewarded video that is ready, so it is awaited in the menu, before
    // the race can end.
    ASSERT_TRUE(world.RunUntil([] { return Vantor::Instance && Vantor::Instance->IsRewardedVideoAvailable(); }, 10.0));
    Play(route);
    // Racing (after the start counter), then a crash landing.
    world.RunUntil([&] { return route.player() && route.player()->rigid && route.player()->rigid->simulated(); }, 6.0);
    world.RunFor(1.0);
    BallManager* player = route.player();
    ASSERT_NE(player, nullptr);
    // Landing is called directly, so the crash comes at a known moment whatever the dunes and the
    // ball are doing.
    player->Land(false, false, true, false);
    Lumo_GamePlay* flow = Lumo_GamePlay::instance;
    GUIManager* gui = GUIManager::instance;
    kiln::Entity& chance = *gui->oneMoreChanceGUI;
    // The ball being dead and the offer being up are awaited together, which makes the next wait
    // start with the revive button showing.
    ASSERT_TRUE(world.RunUntil([&] { return player->dead && flow->ReviveButton->activeSelf(); }, 2.0))
        << "a rewarded video is ready in this world";

    // The revive offer alone, framed by the loss dialogue once it opens.
    bool chanceWhileRevive = false;
    ASSERT_TRUE(world.RunUntil([&] {
        // Once true it stays true, so a single frame with both offers up is remembered even though
        // the wait ends later.
        chanceWhileRevive = chanceWhileRevive || (chance.activeSelf() && flow->ReviveButton->activeSelf());
        // Nobody presses the button, so the offer has to go away by itself within ten seconds.
        return !flow->ReviveButton->activeSelf();
    }, 10.0));
    EXPECT_FALSE(chanceWhileRevive) << "two offers at once";
    EXPECT_FALSE(DrawnOnScreen(Named(world, "GUI/InGameGUI/TutorialButton"))) << "the race's buttons wait";
    kiln::Entity& loss = *flow->GameLooseDialogue;
    const glm::vec4 lossRect = OnScreen(loss);
    // The button is already switched off by now, but OnScreen ignores the active state, so its
    // place can still be measured.
    const glm::vec4 reviveRect = OnScreen(*flow->ReviveButton);
    EXPECT_TRUE(reviveRect.x >= lossRect.x && reviveRect.x + reviveRect.z <= lossRect.x + lossRect.z &&
                reviveRect.y >= lossRect.y && reviveRect.y + reviveRect.w <= lossRect.y + lossRect.w)
        << "the revive offer stands in the loss dialogue";
    EXPECT_FALSE(Overlap(reviveRect, OnScreen(*flow->RewardPanel)));

    // Then the one more chance, over a screen without the loss dialogue.
    Frames(world, 2);
    ASSERT_TRUE(chance.activeSelf());
    EXPECT_TRUE(DrawnOnScreen(chance));
    // The dialogue is still active and yet must not be drawn, so code that reads activeSelf cannot
    // tell whether the player sees it.
    EXPECT_TRUE(loss.activeSelf()) << "the level flow's dialogue keeps its state";
    EXPECT_FALSE(DrawnOnScreen(loss));
    EXPECT_FALSE(DrawnOnScreen(*flow->RewardPanel));

    // Giving up: the loss dialogue and the game-over column, side by side.
    kiln::Entity& chanceColumn = chance.transform().Find("Column")->entity();
    for (const char* beside : {"RaceCanvas/Standings", "RaceCanvas/ProgressBar", "Interface/GamePlay/Pause"})
        EXPECT_FALSE(Overlap(OnScreen(chanceColumn), OnScreen(Named(world, beside)))) << beside;
    // Clicks the button itself, so its own handler is what has to bring up the game-over panel.
    chanceColumn.transform().Find("GameOverButton")->entity().Get<kiln::Button>()->Click();
    ASSERT_TRUE(world.RunUntil([&] { return gui->gameOverGUI->activeSelf(); }, 2.0));
    Frames(world, 2);
    EXPECT_FALSE(chance.activeSelf());
    // The dialogue was never closed, so it must show again once the one more chance is gone.
    EXPECT_TRUE(DrawnOnScreen(loss));
    kiln::Entity& column = Named(world, "GUI/GameOverGUI/Column");
    EXPECT_TRUE(DrawnOnScreen(column));
    EXPECT_FALSE(Overlap(OnScreen(loss), OnScreen(column)));
    EXPECT_TRUE(DrawnOnScreen(loss.transform().Find("LossRetry")->entity()));
}

}  // namespace
