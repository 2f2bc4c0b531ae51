#include "storage/preference_store.h"

#include <gtest/gtest.h>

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
        PreferenceStore::ResetCurrent();
        kiln::SetLogSink([this](kiln::LogLevel, std::string_view line) { lines.emplace_back(line); }, true);
    }
    ~PreferenceStoreTest() override {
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
    EXPECT_EQ(store.GetInt("SHOPITEMTOUSE", 7), 7);
    store.SetInt("SHOPITEMTOUSE", 3);  // another kind replaces the key
    EXPECT_EQ(store.GetString("SHOPITEMTOUSE", "none"), "none");
    EXPECT_EQ(store.GetInt("SHOPITEMTOUSE"), 3);
}

TEST_F(PreferenceStoreTest, ValuesSurviveARestart) {
    {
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
    EXPECT_EQ(PreferenceStore(StorePath()).GetInt("NUMBEROFGAMES"), 3);

    store.DeleteAll();
    ASSERT_TRUE(store.Save());
    EXPECT_FALSE(PreferenceStore(StorePath()).HasKey("NUMBEROFGAMES"));
}

TEST_F(PreferenceStoreTest, UnreadableFileStartsEmptyAndIsReplacedOnSave) {
    ASSERT_TRUE(kiln::files::WriteText(StorePath(), "{\"HIGHSCORE\": 4"));
    PreferenceStore store(StorePath());
    EXPECT_FALSE(store.HasKey("HIGHSCORE"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(StorePath()), std::string::npos);

    store.SetInt("HIGHSCORE", 9);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(PreferenceStore(StorePath()).GetInt("HIGHSCORE"), 9);
}

TEST_F(PreferenceStoreTest, AFailedSaveIsLoggedAndKeepsTheValues) {
    PreferenceStore store(folder / "blocked/prefs.json");
    ASSERT_TRUE(kiln::files::WriteText(folder / "blocked", "a file where the folder should be"));
    store.SetInt("HIGHSCORE", 5);
    EXPECT_FALSE(store.Save());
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
    EXPECT_EQ(PreferenceStore(StorePath()).GetInt("HIGHSCORE"), 1);
    PreferenceStore::ResetCurrent();
    kiln::SetPersistentDataPath(folder.path());
}

}  // namespace
