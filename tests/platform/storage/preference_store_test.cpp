/*
 * Tests PreferenceStore, which keeps typed values in memory and writes them to a JSON file on
 * Save. Some tests go through the shared Current store, which ResetCurrent saves and drops; others
 * open a store on a path, often a second one to read back what the first wrote. The fixture points
 * the data folder at a TempFolder and collects the log lines, so a store left over from one test
 * cannot serve the next.
 */
#include "storage/preference_store.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "device/log.h"
#include "support/temp_folder.h"
#include "storage/data_folder.h"
#include "storage/files.h"

namespace {
using kiln::PreferenceStore;

class PreferenceStoreTest : public ::testing::Test {
protected:
    PreferenceStoreTest() {
        kiln::SetPersistentDataPath(folder.path());
        // Drops a store that may still be open on an earlier folder, so the next Current opens in
        // this one.
        PreferenceStore::ResetCurrent();
        kiln::SetLogSink([this](kiln::LogLevel, std::string_view line) { lines.emplace_back(line); }, true);
    }
    ~PreferenceStoreTest() override {
        // Resetting may save, so it comes first, while the folder still exists and the sink can
        // still write to lines. The members are destroyed only after this body.
        PreferenceStore::ResetCurrent();
        kiln::SetPersistentDataPath("");
        kiln::SetLogSink({});
    }
    std::string StorePath() const { return folder / PreferenceStore::kFileName; }

    TempFolder folder;
    std::vector<std::string> lines;
};

TEST_F(PreferenceStoreTest, MissingKeysAndWrongKindsGiveTheDefault) {
    PreferenceStore& store = PreferenceStore::Current();
    EXPECT_EQ(store.GetInt("Vibration_Mode", 1), 1);
    EXPECT_EQ(store.GetInt("HIGHSCORE"), 0);
    EXPECT_EQ(store.GetString("BOUGHTITEMS"), "");
    EXPECT_FALSE(store.HasKey("HIGHSCORE"));

    store.SetString("SHOPITEMTOUSE", "Hat");
    // A value of another kind is neither converted nor changed by the read; the caller just gets
    // its default.
    EXPECT_EQ(store.GetInt("SHOPITEMTOUSE", 7), 7);
    store.SetInt("SHOPITEMTOUSE", 3);  // another kind replaces the key
    EXPECT_EQ(store.GetString("SHOPITEMTOUSE", "none"), "none");
    EXPECT_EQ(store.GetInt("SHOPITEMTOUSE"), 3);
}

TEST_F(PreferenceStoreTest, ValuesSurviveARestart) {
    {
        // The block ends the life of this reference before ResetCurrent drops the store it refers
        // to.
        PreferenceStore& store = PreferenceStore::Current();
        store.SetInt("HIGHSCORE", 42);
        store.SetInt("SPECIALPOINTS", -5);
        store.SetString("BOUGHTITEMS", "Hat,Scarf,\"quoted\" \xC3\xA9,");
        store.SetFloat("Volume", 0.1f);
        store.SetInt("ConsentGiven", 1);
        store.DeleteKey("ConsentGiven");
    }
    PreferenceStore::ResetCurrent();  // saves, as a normal exit does

    PreferenceStore& reopened = PreferenceStore::Current();
    EXPECT_EQ(reopened.GetInt("HIGHSCORE"), 42);
    EXPECT_EQ(reopened.GetInt("SPECIALPOINTS"), -5);
    EXPECT_EQ(reopened.GetString("BOUGHTITEMS"), "Hat,Scarf,\"quoted\" \xC3\xA9,");
    // Compared exactly: the text in the file must hold enough digits to give the same float back.
    EXPECT_EQ(reopened.GetFloat("Volume"), 0.1f);
    EXPECT_FALSE(reopened.HasKey("ConsentGiven"));
    EXPECT_EQ(reopened.path(), StorePath());
}

TEST_F(PreferenceStoreTest, ChangesReachTheFileOnlyOnSaveAndAtomically) {
    PreferenceStore store(StorePath());
    store.SetInt("NUMBEROFGAMES", 3);
    EXPECT_TRUE(store.hasUnsavedChanges());
    EXPECT_FALSE(kiln::files::Exists(StorePath()));

    ASSERT_TRUE(store.Save());
    EXPECT_FALSE(store.hasUnsavedChanges());
    EXPECT_EQ(kiln::files::ListFolder(folder.path()), std::vector<std::string>{PreferenceStore::kFileName});
    // A second store on the same path has only the file to go by, so this proves that the value
    // was written.
    EXPECT_EQ(PreferenceStore(StorePath()).GetInt("NUMBEROFGAMES"), 3);

    // The value it holds again is no change; another kind of value is.
    store.SetInt("NUMBEROFGAMES", 3);
    EXPECT_FALSE(store.hasUnsavedChanges());
    // Equal as a number, but the kind changes from int to float, and GetInt would no longer find
    // it.
    store.SetFloat("NUMBEROFGAMES", 3.0f);
    EXPECT_TRUE(store.hasUnsavedChanges());
    ASSERT_TRUE(store.Save());

    store.DeleteAll();
    ASSERT_TRUE(store.Save());
    // Saving an empty store must overwrite the old file; skipping the write would bring the key
    // back here.
    EXPECT_FALSE(PreferenceStore(StorePath()).HasKey("NUMBEROFGAMES"));
}

TEST_F(PreferenceStoreTest, UnparseableOrOversizedFileIsKeptAsideAndTheStoreStartsEmpty) {
    ASSERT_TRUE(kiln::files::WriteText(StorePath() + ".corrupt", "an older bad copy"));
    // The first text lacks its closing brace. The second is complete JSON, but its value alone has
    // MaxFileBytes characters, so the file is over the limit.
    const std::string texts[] = {"{\"HIGHSCORE\": 4", "{\"HIGHSCORE\": \"" + std::string(PreferenceStore::MaxFileBytes, 'x') + "\"}"};
    int n = 1;
    for (const std::string& text : texts) {
        lines.clear();
        ASSERT_TRUE(kiln::files::WriteText(StorePath(), text));
        PreferenceStore store(StorePath());
        EXPECT_FALSE(store.HasKey("HIGHSCORE"));
        // The plain .corrupt name is already taken, so the first pass expects .corrupt.2 and the
        // second .corrupt.3.
        const std::string aside = StorePath() + ".corrupt." + std::to_string(++n);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(aside), std::string::npos) << lines[0];
        // The line has to stay short however big the file was, so its content cannot be quoted in
        // full.
        EXPECT_LT(lines[0].size(), 300u);
        std::string kept;
        ASSERT_TRUE(kiln::files::ReadText(aside, kept));
        EXPECT_EQ(kept, text);

        // Once the bad file is out of the way, the store saves to the normal path again.
        store.SetInt("HIGHSCORE", 9);
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(PreferenceStore(StorePath()).GetInt("HIGHSCORE"), 9);
    }
    std::string oldest;
    ASSERT_TRUE(kiln::files::ReadText(StorePath() + ".corrupt", oldest));
    EXPECT_EQ(oldest, "an older bad copy");
}

TEST_F(PreferenceStoreTest, AFileThatCannotBeReadIsNeverOverwrittenInThatRun) {
    // A folder under the store's own name stands in for a file that is there but cannot be read.
    ASSERT_TRUE(kiln::files::CreateFolder(StorePath() + "/inside"));
    PreferenceStore store(StorePath());
    EXPECT_FALSE(store.canSave());
    store.SetInt("HIGHSCORE", 3);
    EXPECT_FALSE(store.Save());
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(kiln::files::IsFolder(StorePath() + "/inside"));
    // Said when opened and at the first refused save, never silently.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("not saved"), std::string::npos) << lines[0];
}

// What a reload gives is what the next save writes: nothing is dropped or
// changes on the way, and no infinity or NaN reaches the file.
TEST_F(PreferenceStoreTest, EveryKeySurvivesASaveAndReloadUnchanged) {
    ASSERT_TRUE(kiln::files::WriteText(StorePath(), R"({
        "huge": 1e60, "tiny": -1e60, "max": 18446744073709551615, "min": -99999999999,
        "flag": true, "nothing": null, "list": [1, "a"], "obj": {"k": 1},
        "plain": 5, "real": 0.1, "text": "café"
    })"));
    PreferenceStore store(StorePath());
    // 1e60 is beyond the float range, which ends near 3.4e38, so it is clamped to the largest
    // float and does not become infinity.
    EXPECT_EQ(store.GetFloat("huge"), std::numeric_limits<float>::max());
    EXPECT_EQ(store.GetFloat("tiny"), -std::numeric_limits<float>::max());
    // 18446744073709551615 does not fit an int32, so the nearest end of the range is given;
    // -99999999999 ends at INT32_MIN in the same way.
    EXPECT_EQ(store.GetInt("max"), INT32_MAX);
    EXPECT_EQ(store.GetInt("min"), INT32_MIN);
    EXPECT_TRUE(store.HasKey("flag"));
    // The key exists but is not an int, so the default comes back. Bools, nulls, lists and objects
    // are still kept for the next save.
    EXPECT_EQ(store.GetInt("flag", 7), 7);
    EXPECT_EQ(store.GetFloat("real"), 0.1f);
    EXPECT_EQ(lines.size(), 4u);  // one warning for each clamped number

    // JSON has no way to write infinity or NaN, so both must turn into ordinary numbers before the
    // save.
    store.SetFloat("inf", std::numeric_limits<float>::infinity());
    store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    ASSERT_TRUE(store.Save());
    std::string text;
    ASSERT_TRUE(kiln::files::ReadText(StorePath(), text));
    // The only null is the one that was there.
    EXPECT_EQ(text.find("null"), text.rfind("null"));
    EXPECT_NE(text.find("\"nothing\": null"), std::string::npos);
    PreferenceStore reloaded(StorePath());
    EXPECT_EQ(reloaded.Snapshot(), store.Snapshot());
    // The 11 keys of the file plus inf and nan.
    EXPECT_EQ(reloaded.Snapshot().size(), 13u);
    EXPECT_EQ(reloaded.GetFloat("inf"), std::numeric_limits<float>::max());
    // The stored value is 0, and not the default of 1, so the key itself was kept.
    EXPECT_EQ(reloaded.GetFloat("nan", 1.0f), 0.0f);
}

TEST_F(PreferenceStoreTest, AFailedSaveIsLoggedAndKeepsTheValues) {
    // Opened before anything named blocked exists. The plain file made next then takes that name,
    // so Save cannot create the folder.
    PreferenceStore store(folder / "blocked/prefs.json");
    ASSERT_TRUE(kiln::files::WriteText(folder / "blocked", "a file where the folder should be"));
    store.SetInt("HIGHSCORE", 5);
    EXPECT_FALSE(store.Save());
    // The change stays marked as unsaved, so a later Save can try again.
    EXPECT_TRUE(store.hasUnsavedChanges());
    EXPECT_EQ(store.GetInt("HIGHSCORE"), 5);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Preference store could not be written: " + folder / "blocked/prefs.json");
}

TEST_F(PreferenceStoreTest, ResetCurrentFollowsANewDataFolder) {
    PreferenceStore::Current().SetInt("HIGHSCORE", 1);
    TempFolder other;
    kiln::SetPersistentDataPath(other.path());
    PreferenceStore::ResetCurrent();
    EXPECT_FALSE(PreferenceStore::Current().HasKey("HIGHSCORE"));
    // The store keeps the path it was opened with, so the reset saved it to the old folder
    // although the data path had already moved on.
    EXPECT_EQ(PreferenceStore(StorePath()).GetInt("HIGHSCORE"), 1);
    // Closes the store in the other folder before that folder is deleted at the end of the test.
    PreferenceStore::ResetCurrent();
    kiln::SetPersistentDataPath(folder.path());
}

}  // namespace
