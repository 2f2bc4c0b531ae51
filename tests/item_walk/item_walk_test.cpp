// The shipped game walked by the scripts beside this test: the item menus and
// the shop, then a restart that finds the purchase owned. And ten headless
// rounds, after which the item menus' unlock progress matches the counters
// the races fed.
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "data/json_text.h"
#include "framework/game_manager.h"
#include "framework/save_data.h"
#include "game/item_menus_scene.h"
#include "game/race_session.h"
#include "menus/button_select.h"
#include "menus/button_select_properties.h"
#include "menus/item_menu.h"
#include "menus/item_selection_menu.h"
#include "storage/data_folder.h"
#include "storage/preference_store.h"
#include "support/temp_folder.h"

namespace {

struct GameRun {
    // A status of -1 covers both a pipe that could not be opened and a process that ended without
    // an exit code, so a check for 0 fails in either case.
    int status = -1;
    std::string output;
};

// Runs the game through the shell and blocks until it ends. The arguments reach the shell as
// given, and stderr is joined to stdout so that a failed check can print both.
GameRun RunGame(const std::string& args) {
    GameRun run;
    const std::string command = std::string(SG_GAME_BINARY) + " " + args + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    // Reading goes on until fread returns 0, and only then is the pipe closed, so a game that
    // prints more than a pipe holds is not left blocked on its output.
    char buf[4096];
    while (size_t n = std::fread(buf, 1, sizeof buf, pipe)) run.output.append(buf, n);
    // pclose returns a wait status, not the exit code: an exit with 3 has to be unpacked by
    // WEXITSTATUS to read as 3.
    const int raw = ::pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

std::string Script(const char* name) { return std::string(SG_ITEM_WALK_DIR) + "/" + name; }

// The preference store of a data folder, as the game left it.
struct Prefs {
    // The current store is dropped before the path moves, so that a store opened for another
    // folder is not carried over into this one.
    explicit Prefs(const std::string& dir) {
        kiln::PreferenceStore::ResetCurrent();
        kiln::SetPersistentDataPath(dir);
    }
    // The game is a separate process and sees just the files of the folder, so each Prefs scope
    // has to close before the next RunGame.
    ~Prefs() {
        kiln::PreferenceStore::ResetCurrent();
        kiln::SetPersistentDataPath("");
    }
    kiln::PreferenceStore& store() { return kiln::PreferenceStore::Current(); }
};

TEST(ItemScriptWalk, ChoosesBuysRacesAndFindsThePurchaseAfterARestart) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    TempFolder data;
    // getenv is asked for null first, because a std::string must not be built from a null pointer.
    const std::string shots = std::getenv("SG_WALK_SHOTS") ? std::getenv("SG_WALK_SHOTS") : data.path();
    {
        // A player with races behind them: the items the walk picks are open.
        Prefs prefs(data.path());
        // These seeds set the numbers checked after the walk: 10 games become 11 with one race,
        // and 40 points less a price of 5 leave at least 35.
        prefs.store().SetInt("SPECIALPOINTS", 40);
        prefs.store().SetInt("NUMBEROFGAMES", 10);
    }
    const std::string common = " --autoplay --screenshot-dir " + shots + " --data-dir " + data.path();
    GameRun r = RunGame("--script " + Script("6_items.script") + common);
    ASSERT_EQ(r.status, 0) << r.output;
    {
        Prefs prefs(data.path());
        // The default of -1 tells a choice that was not stored from a stored index.
        EXPECT_EQ(prefs.store().GetInt("ITEMBALL", -1), 2);
        EXPECT_EQ(prefs.store().GetInt("ITEMGROUND", -1), 2);
        EXPECT_EQ(prefs.store().GetInt("ITEMWORLD", -1), 2);
        EXPECT_EQ(prefs.store().GetString("BOUGHTITEMS"), "Cherry,");
        EXPECT_EQ(prefs.store().GetInt("NUMBEROFGAMES"), 11) << "the race counted one game";
        // A lower bound, since the landings of the race add an amount the test does not fix.
        EXPECT_GE(prefs.store().GetInt("SPECIALPOINTS"), 35) << "5 spent, the race's good landings earned";
        EXPECT_GT(prefs.store().GetInt("HIGHSCORE"), 0);
    }
    // The race wore the choices: the scene built from this folder dresses it so.
    r = RunGame("--script " + Script("7_items_owned.script") + common);
    ASSERT_EQ(r.status, 0) << r.output << "\n(USE is offered only for an owned item)";
    {
        Prefs prefs(data.path());
        EXPECT_EQ(prefs.store().GetString("SHOPITEMTOUSE"), "Cherry");
        // The list is the same as after the first run, so using the item did not enter it a second
        // time.
        EXPECT_EQ(prefs.store().GetString("BOUGHTITEMS"), "Cherry,");
    }
    // Both runs wrote to the same screenshot folder, so one pass at the end covers the pictures of
    // both.
    for (const char* shot : {"items_balls.png", "items_grounds.png", "items_worlds.png", "shop.png", "gameover.png",
                             "shop_owned.png"})
        EXPECT_TRUE(std::filesystem::exists(shots + "/" + shot)) << shot;
}

TEST(TenRounds, UnlockProgressMatchesTheCountersTheRacesFed) {
    TempFolder data;
    GameRun r = RunGame("--headless --autoplay --races 10 --json --seed 3 --data-dir " + data.path());
    ASSERT_EQ(r.status, 0) << r.output;
    int races = 0, good = 0, total = 0, best = 0;
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);) {
        kiln::json::Json j;
        // The output mixes log lines with JSON, so anything that is not an object with "landings"
        // is passed over. The empty test comes first because line[0] is read right after it.
        if (line.empty() || line[0] != '{' || !kiln::json::Parse(line, j) || !j.contains("landings")) continue;
        ++races;
        // Good landings count even in a race that was not landed, while distance counts only in a
        // landed one. Distances of 120 landed, 90 not landed and 80 landed give a total of 200 and
        // a best of 120.
        good += j["landings"]["perfect"].get<int>() + j["landings"]["smooth"].get<int>();
        if (j["landed"].get<bool>()) {
            const int feet = j["distanceFeet"].get<int>();
            total += feet;
            best = std::max(best, feet);
        }
    }
    // Without this count, a changed output format would leave all sums at 0 and blur the cause of
    // the failures below.
    ASSERT_EQ(races, 10) << r.output;

    Prefs prefs(data.path());
    EXPECT_EQ(prefs.store().GetInt("NUMBEROFGAMES"), 10);
    EXPECT_EQ(prefs.store().GetInt("SPECIALPOINTS"), good);
    EXPECT_EQ(prefs.store().GetInt("LIFETIMESCORE"), total);
    EXPECT_EQ(prefs.store().GetInt("HIGHSCORE"), best);

    // The item menus of the next scene read the same counters.
    SaveData::Instance = std::make_shared<SaveData>();
    {
        // The session is built while Prefs still points at the folder the rounds wrote, and one
        // frame is stepped before the menus are read.
        RaceSession session(3);
        session.world().Step(1.0 / 60.0);
        ItemSelectionMenu* sel = session.world().Find<ItemSelectionMenu>(true);
        ASSERT_NE(sel, nullptr);
        int checked = 0;
        for (ItemMenu* m : sel->menus) {
            for (ButtonSelect* b : m->buttonsList) {
                const ButtonSelectProperties& p = *b->property;
                const int n = p.price;
                // Progress is capped at the price: with a price of 5, a count of 3 gives " (3/5)"
                // and a count of 7 gives " (5/5)".
                auto part = [n](int have) {
                    return " (" + std::to_string(std::min(have, n)) + "/" + std::to_string(n) + ")";
                };
                switch (p.costType) {
                    case ButtonSelectProperties::CostType::landing:
                        EXPECT_EQ(p.infoMessage, "Land " + std::to_string(n) + " times correctly to unlock" + part(good));
                        EXPECT_EQ(p.isUnlocked, good >= n);
                        break;
                    case ButtonSelectProperties::CostType::games:
                        EXPECT_EQ(p.infoMessage, "Play " + std::to_string(n) + " times to unlock" + part(10));
                        // The bound is inclusive: after ten games a price of 10 is open and a
                        // price of 11 is still locked.
                        EXPECT_EQ(p.isUnlocked, 10 >= n);
                        break;
                    // Measured against the best single distance, not the sum, and checked without
                    // its message.
                    case ButtonSelectProperties::CostType::score: EXPECT_EQ(p.isUnlocked, best >= n); break;
                    case ButtonSelectProperties::CostType::lifetimescore:
                        EXPECT_EQ(p.infoMessage, "Get a total score of " + std::to_string(n) + " to unlock" + part(total));
                        EXPECT_EQ(p.isUnlocked, total >= n);
                        break;
                    case ButtonSelectProperties::CostType::nothing: EXPECT_TRUE(p.isUnlocked); break;
                }
                ++checked;
            }
        }
        // Empty menus would pass the loops without a single check, so the number of buttons seen
        // must equal the number of items offered.
        EXPECT_EQ(checked, static_cast<int>(BallOffers().size() + GroundOffers().size() + WorldOffers().size()));
    }
    // Cleared after the session's scope has closed, so the scene is gone before the shared save
    // data is let go.
    SaveData::Instance.reset();
}

}  // namespace
