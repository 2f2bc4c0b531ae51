#include <gtest/gtest.h>

#include "core/world.h"
#include "game/preference_autosave.h"
#include "storage/preference_store.h"
#include "support/temp_data_folder.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// What a fresh start of the game would read from the file.
int OnDisk(const TempDataFolder& folder, const char* key) {
    return kiln::PreferenceStore(folder.preferencesFile()).GetInt(key, -1);
}

struct Autosave : ::testing::Test {
    TempDataFolder folder;
    kiln::World world;
    PreferenceAutosave* autosave = nullptr;
    kiln::PreferenceStore& store() { return kiln::PreferenceStore::Current(); }

    void SetUp() override {
        autosave = &InstallPreferenceAutosave(world);
        world.Step(kFrame);
    }
};

TEST_F(Autosave, AChangeReachesTheFileWithinTheIntervalAndSavesAreSpacedOut) {
    store().SetInt("HIGHSCORE", 3);
    world.Step(kFrame);
    EXPECT_EQ(OnDisk(folder, "HIGHSCORE"), 3) << "a first change after a quiet time is written at once";

    // A change every frame for three seconds: written about once a second.
    const int before = autosave->saveCount();
    double changedAt = world.time().unscaledTime;
    int lastWritten = 3;
    for (int frame = 1; frame <= 180; ++frame) {
        store().SetInt("HIGHSCORE", 3 + frame);
        world.Step(kFrame);
        const int onDisk = OnDisk(folder, "HIGHSCORE");
        if (onDisk != lastWritten) {
            lastWritten = onDisk;
            changedAt = world.time().unscaledTime;
        }
        EXPECT_LE(world.time().unscaledTime - changedAt, PreferenceAutosave::kIntervalSeconds + 2 * kFrame)
            << "frame " << frame << ": the file fell behind";
    }
    const int saves = autosave->saveCount() - before;
    EXPECT_GE(saves, 2);
    EXPECT_LE(saves, 4);
}

TEST_F(Autosave, PausingTheAppSavesAtOnce) {
    store().SetInt("Vibration_Mode", 1);
    world.Step(kFrame);  // saved: the next change waits for the interval
    store().SetInt("Vibration_Mode", 0);
    world.Step(kFrame);
    ASSERT_EQ(OnDisk(folder, "Vibration_Mode"), 1);
    world.SetAppPaused(true);
    EXPECT_EQ(OnDisk(folder, "Vibration_Mode"), 0);
}

TEST_F(Autosave, ItSurvivesASceneLoadAndSavesWhenTheWorldEnds) {
    world.RegisterScene("Other", [](kiln::World&) {});
    world.LoadSceneNow("Other");
    EXPECT_EQ(&InstallPreferenceAutosave(world), autosave) << "one autosave per world";
    EXPECT_EQ(world.FindAll<PreferenceAutosave>(true).size(), 1u);

    store().SetInt("NUMBEROFGAMES", 1);
    world.Step(kFrame);
    store().SetInt("NUMBEROFGAMES", 2);
    world.Step(kFrame);
    ASSERT_EQ(OnDisk(folder, "NUMBEROFGAMES"), 1);
    {
        kiln::World other;  // the same hooks run when this world ends
        InstallPreferenceAutosave(other);
        other.Step(kFrame);
        store().SetInt("NUMBEROFGAMES", 5);
    }
    EXPECT_EQ(OnDisk(folder, "NUMBEROFGAMES"), 5);
}

// A clock of its own (a headless race's real time): world seconds do not
// count, its seconds do; the end of the world still writes what waits.
TEST_F(Autosave, AClockOfItsOwnSpacesTheSaves) {
    double seconds = 100.0;
    autosave->UseClock([&seconds] { return seconds; });
    store().SetInt("HIGHSCORE", 5);
    world.RunFor(3.0);
    EXPECT_EQ(OnDisk(folder, "HIGHSCORE"), -1) << "no second of its clock has passed";
    seconds += PreferenceAutosave::kIntervalSeconds;
    world.Step(kFrame);
    EXPECT_EQ(OnDisk(folder, "HIGHSCORE"), 5);
    store().SetInt("HIGHSCORE", 6);
    world.RunFor(3.0);
    EXPECT_EQ(OnDisk(folder, "HIGHSCORE"), 5);
}

TEST_F(Autosave, NothingIsWrittenWithoutChanges) {
    world.RunFor(3.0);
    EXPECT_EQ(autosave->saveCount(), 0);
}

}  // namespace
