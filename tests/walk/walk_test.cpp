// Walks the shipped game by the script files beside this test, in the
// game's window, and checks the save file after each walk that changes
// progress. Each walk starts the program afresh on the same data folder.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "data/json_text.h"
#include "framework/game_manager.h"
#include "framework/lumo_save_system.h"
#include "framework/save_data.h"
#include "storage/data_folder.h"
#include "storage/files.h"
#include "support/temp_folder.h"

namespace {

// The status stays -1 unless the game was started and ended by itself, so a check for 0 or 3 also
// catches a failed start or a crash.
struct GameRun {
    int status = -1;
    std::string output;
};

// Runs the game to its end through the shell and gathers both output streams in one string, for
// the failure messages and the text searches. The arguments go into the command unquoted, so paths
// in them must hold no spaces.
GameRun RunGame(const std::string& args) {
    GameRun run;
    const std::string command = std::string(SG_GAME_BINARY) + " " + args + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    // The pipe is read until it ends before pclose waits for the game; a game with more output
    // than the pipe holds would otherwise never finish.
    char buf[4096];
    while (size_t n = std::fread(buf, 1, sizeof buf, pipe)) run.output.append(buf, n);
    const int raw = ::pclose(pipe);
    // WEXITSTATUS means something only after a normal exit: a raw status of 11, an end by signal
    // 11, would give 0 and look like success.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

// A save that is missing or does not parse comes back as an empty value without a message, so it
// is left to the caller's checks to notice.
kiln::json::Json ReadSave(const std::string& dir) {
    std::string text;
    kiln::json::Json doc;
    if (!kiln::files::ReadText(dir + "/SavedGame.json", text) || !kiln::json::Parse(text, doc)) return {};
    return doc;
}

std::string Script(const char* name) { return std::string(SG_WALK_DIR) + "/" + name; }

// All walks of one test share the data folder, so each starts from the save the one before it
// left. GoogleTest makes a new fixture object per test, and with it a new folder.
class Walk : public ::testing::Test {
protected:
    // A save of a player with 500 coins, written by the game's own save system.
    void SeedSave(int coins) {
        // The save is written in the test's own process, but the game reads it in another, so only
        // the file matters. The instance and the path are put back afterwards to leave no state
        // behind here.
        kiln::SetPersistentDataPath(data.path());
        SaveData::Instance = std::make_shared<SaveData>();
        SaveData::Instance->Coins = coins;
        ASSERT_TRUE(Lumo_SaveSystem::SaveProgress());
        SaveData::Instance.reset();
        kiln::SetPersistentDataPath("");
    }
    GameRun Walked(const char* script) {
        return RunGame("--script " + Script(script) + " --autoplay --screenshot-dir " + shots + " --data-dir " +
                       data.path());
    }
    TempFolder data;
    // Declared after data because it may take its path from it. Without SG_WALK_SHOTS the pictures
    // lie in the temporary folder and are removed with it.
    std::string shots = std::getenv("SG_WALK_SHOTS") ? std::getenv("SG_WALK_SHOTS") : data.path();
};

TEST_F(Walk, MenusUpgradeCharactersRaceSettingsAndReset) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    SeedSave(500);

    GameRun r = Walked("1_menu_upgrade.script");
    ASSERT_EQ(r.status, 0) << r.output;
    kiln::json::Json save = ReadSave(data.path());
    // The upgrade took 50 of the 500 seeded coins; the coin checks of the next two walks build on
    // this 450.
    EXPECT_EQ(save["Coins"], 450);
    EXPECT_EQ(save["PlayerLevel"], 2);
    EXPECT_EQ(save["PlayerBaseSpeed"], 13);
    EXPECT_EQ(save["PlayerLevelPrice"], 100);

    r = Walked("2_characters.script");
    ASSERT_EQ(r.status, 0) << r.output;
    save = ReadSave(data.path());
    EXPECT_EQ(save["Coins"], 300);  // BUBBLE costs 150
    ASSERT_EQ(save["PlayersData"].size(), 4u);
    EXPECT_EQ(save["PlayersData"][2]["isUnlocked"], true);
    EXPECT_EQ(save["PlayersData"][3]["isUnlocked"], false);

    r = Walked("3_race.script");
    ASSERT_EQ(r.status, 0) << r.output;
    save = ReadSave(data.path());
    // A win at level 1 pays 10 coins and the coins picked up.
    EXPECT_GE(save["Coins"].get<int>(), 310);
    // Either sign of progress will do: a distance in the save, or a level above 1, which adds
    // 1000. A save with Level 2 and distance 0 gives 1000 and passes.
    const int progressed = save["LastDistanceCovered"].get<int>() + (save["Level"].get<int>() > 1 ? 1000 : 0);
    EXPECT_GT(progressed, 0);

    r = Walked("4_settings.script");
    ASSERT_EQ(r.status, 0) << r.output;
    save = ReadSave(data.path());
    EXPECT_EQ(save["MusicVolume"], 0.0);
    EXPECT_EQ(save["SFXVolume"], 0.0);
    EXPECT_EQ(save["Haptics"], true);  // switched off, then discarded

    r = Walked("5_reset.script");
    ASSERT_EQ(r.status, 0) << r.output;
    save = ReadSave(data.path());
    // The walks before this one left at least 310 coins and player level 2, so these starting
    // values can only come from the reset.
    EXPECT_EQ(save["Coins"], 0);
    EXPECT_EQ(save["Level"], 1);
    EXPECT_EQ(save["PlayerLevel"], 1);
    EXPECT_EQ(save["Haptics"], true);

    for (const char* shot : {"splash.png", "main_menu.png", "characters.png", "characters_bought.png", "store.png",
                             "race_counter.png", "race_paused.png", "race_won.png", "settings.png"}) {
        EXPECT_TRUE(std::filesystem::exists(shots + "/" + shot)) << shot;
    }
}

// The track has no crash of its own: the developer's key F4 gives the
// player's racer the race's crash grade.
class LossWalk : public Walk {};

// No save is seeded, so the game begins without one and the 10 coins found at the end are the
// whole reward. The command is spelled out because Walked does not pass --developer.
TEST_F(LossWalk, ACrashShowsTheLossDialogueWithItsRewardAndTheReviveOffer) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    const GameRun r = RunGame("--developer --script " + Script("8_race_lost.script") + " --autoplay --screenshot-dir " +
                              shots + " --data-dir " + data.path());
    ASSERT_EQ(r.status, 0) << r.output;
    const kiln::json::Json save = ReadSave(data.path());
    // A loss pays the base reward only; the coins picked up are not kept.
    EXPECT_EQ(save["Coins"], 10);
    EXPECT_EQ(save["Level"], 1);
    EXPECT_EQ(save["LastDistanceCovered"], 0);
    EXPECT_TRUE(std::filesystem::exists(shots + "/race_lost.png"));
}

// Holds the game to its contract for scripts: a step that fails ends the run with status 3 and a
// message giving the line number, the step as written and the reason.
TEST(ScriptFailure, AStepThatCannotBeDoneExitsWithThreeNamingTheLine) {
    TempFolder data;
    const std::string script = data / "bad.script";
    ASSERT_TRUE(kiln::files::WriteText(script, "# waits for the splash, then clicks what is not there\nuntil SplashScreen 10\n\nclick NoSuchButton\n"));
    const GameRun r = RunGame("--headless --script " + script + " --data-dir " + data.path());
    EXPECT_EQ(r.status, 3) << r.output;
    EXPECT_NE(r.output.find("line 4: click NoSuchButton: no active button named \"NoSuchButton\""), std::string::npos)
        << r.output;

    // The same file is written over with a wait that cannot come true, which must end the run as a
    // failed click does instead of hanging.
    ASSERT_TRUE(kiln::files::WriteText(script, "until NeverThere 1\n"));
    const GameRun t = RunGame("--headless --script " + script + " --data-dir " + data.path());
    EXPECT_EQ(t.status, 3);
    EXPECT_NE(t.output.find("line 1: until NeverThere 1: no active object named \"NeverThere\""), std::string::npos)
        << t.output;
}

}  // namespace
