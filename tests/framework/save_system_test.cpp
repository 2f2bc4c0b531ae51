#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "framework/framework_fixture.h"
#include "framework/lumo_save_system.h"
#include "framework/save_data.h"
#include "storage/files.h"

namespace {
namespace files = kiln::files;
using Json = nlohmann::ordered_json;
constexpr const char* kResetWarning = "Save file modification detected, Resetting your progress !";

class SaveSystemTest : public FrameworkTest {
protected:
    SaveSystemTest() { SaveData::Instance = std::make_shared<SaveData>(); }

    std::string SavePath() const { return folder / "SavedGame.json"; }
    Json ReadFile() const {
        std::string text;
        EXPECT_TRUE(files::ReadText(SavePath(), text));
        return Json::parse(text);
    }
    void WriteFile(const Json& j) const { ASSERT_TRUE(files::WriteText(SavePath(), j.dump(4))); }

    // Progress away from every default, saved.
    void SaveRichProgress() {
        SaveData& s = *SaveData::Instance;
        s.MusicVolume = 0.3f;
        s.SFXVolume = 0.7f;
        s.Haptics = false;
        s.Level = 4;
        s.PlayerLevel = 3;
        s.SubLevel = 2;
        s.Coins = 1234;
        s.PlayerBaseSpeed = 15;
        s.PlayerLevelPrice = 200;
        s.LastDistanceCovered = 321;
        s.DistanceToCover = 1900;
        s.RateShowed = true;
        s.PlayersData = {PlayerData(true), PlayerData(false), PlayerData(true)};
        s.OstrelAdsCounter = 5;
        s.OstrelAdsConditionalCounter = 6;
        ASSERT_TRUE(Lumo_SaveSystem::SaveProgress());
    }

    // Loads into a fresh default record, as a new run does.
    void LoadAsNewRun() {
        SaveData::Instance = std::make_shared<SaveData>();
        Lumo_SaveSystem::LoadProgress();
    }

    void ExpectDefaultsOnDiskAndInMemory() {
        const SaveData& s = *SaveData::Instance;
        EXPECT_EQ(s.Coins, 0);
        EXPECT_EQ(s.Level, 1);
        EXPECT_FLOAT_EQ(s.MusicVolume, 1.0f);
        EXPECT_TRUE(s.Haptics);
        EXPECT_TRUE(s.PlayersData.empty());
        Json onDisk = ReadFile();
        EXPECT_EQ(onDisk["Coins"], 0);
        EXPECT_EQ(onDisk["MusicVolume"], 1.0);
        EXPECT_EQ(onDisk["PlayersData"], Json::array());
        EXPECT_EQ(onDisk["hashOfSaveData"],
                  Lumo_SaveSystem::HashGenerator(Lumo_SaveSystem::SaveObjectJSON()));
    }
};

TEST_F(SaveSystemTest, RoundTripRestoresEveryFieldAndPassesTheCheck) {
    SaveRichProgress();
    const std::string written = [&] {
        std::string t;
        files::ReadText(SavePath(), t);
        return t;
    }();
    LoadAsNewRun();

    const SaveData& s = *SaveData::Instance;
    EXPECT_EQ(s.MusicVolume, 0.3f);
    EXPECT_EQ(s.SFXVolume, 0.7f);
    EXPECT_FALSE(s.Haptics);
    EXPECT_EQ(s.Level, 4);
    EXPECT_EQ(s.PlayerLevel, 3);
    EXPECT_EQ(s.SubLevel, 2);
    EXPECT_EQ(s.Coins, 1234);
    EXPECT_EQ(s.PlayerBaseSpeed, 15);
    EXPECT_EQ(s.PlayerLevelPrice, 200);
    EXPECT_EQ(s.LastDistanceCovered, 321);
    EXPECT_EQ(s.DistanceToCover, 1900);
    EXPECT_TRUE(s.RateShowed);
    ASSERT_EQ(s.PlayersData.size(), 3u);
    EXPECT_TRUE(s.PlayersData[0].isUnlocked);
    EXPECT_FALSE(s.PlayersData[1].isUnlocked);
    EXPECT_EQ(s.OstrelAdsCounter, 5);
    EXPECT_EQ(s.OstrelAdsConditionalCounter, 6);
    EXPECT_TRUE(std::regex_match(s.hashOfSaveData, std::regex("[0-9a-f]{64}")));
    EXPECT_EQ(CountLines(kiln::LogLevel::Warning, kResetWarning), 0);

    // The file lists the members in record order and is left as it was.
    Json j = ReadFile();
    std::vector<std::string> keys;
    for (auto& [k, v] : j.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"MusicVolume", "SFXVolume", "Haptics", "Level", "PlayerLevel",
                                              "SubLevel", "Coins", "PlayerBaseSpeed", "PlayerLevelPrice",
                                              "LastDistanceCovered", "DistanceToCover", "RateShowed",
                                              "PlayersData", "OstrelAdsCounter",
                                              "OstrelAdsConditionalCounter", "hashOfSaveData"}));
    std::string after;
    files::ReadText(SavePath(), after);
    EXPECT_EQ(after, written);
}

TEST_F(SaveSystemTest, DigestIgnoresVolumesAndHaptics) {
    SaveRichProgress();
    const std::string digest = SaveData::Instance->hashOfSaveData;
    SaveData::Instance->MusicVolume = 0.0f;
    SaveData::Instance->Haptics = true;
    EXPECT_EQ(Lumo_SaveSystem::HashGenerator(Lumo_SaveSystem::SaveObjectJSON()), digest);
    SaveData::Instance->Coins += 1;
    EXPECT_NE(Lumo_SaveSystem::HashGenerator(Lumo_SaveSystem::SaveObjectJSON()), digest);
    EXPECT_EQ(Lumo_SaveSystem::HashGenerator("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST_F(SaveSystemTest, EditingVolumesOrHapticsKeepsProgressAndTheEdits) {
    SaveRichProgress();
    Json j = ReadFile();
    j["MusicVolume"] = 0.25;
    j["SFXVolume"] = 0;
    j["Haptics"] = true;
    WriteFile(j);
    LoadAsNewRun();
    EXPECT_EQ(SaveData::Instance->MusicVolume, 0.25f);
    EXPECT_EQ(SaveData::Instance->SFXVolume, 0.0f);
    EXPECT_TRUE(SaveData::Instance->Haptics);
    EXPECT_EQ(SaveData::Instance->Coins, 1234);
    EXPECT_EQ(CountLines(kiln::LogLevel::Warning, kResetWarning), 0);
}

TEST_F(SaveSystemTest, EditingCoveredMembersResetsToDefaultsWithAFreshDigest) {
    struct Edit {
        const char* what;
        void (*apply)(Json&);
    };
    const Edit edits[] = {
        {"Coins", [](Json& j) { j["Coins"] = 999999; }},
        {"Level", [](Json& j) { j["Level"] = 50; }},
        {"isUnlocked", [](Json& j) { j["PlayersData"][1]["isUnlocked"] = true; }},
        {"OstrelAdsCounter", [](Json& j) { j["OstrelAdsCounter"] = 0; }},
        {"OstrelAdsConditionalCounter", [](Json& j) { j["OstrelAdsConditionalCounter"] = 1; }},
        {"digest", [](Json& j) { j["hashOfSaveData"] = std::string(64, 'a'); }},
        {"digest in capitals",
         [](Json& j) {
             std::string d = j["hashOfSaveData"];
             for (char& c : d) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
             j["hashOfSaveData"] = d;
         }},
        {"digest removed", [](Json& j) { j.erase("hashOfSaveData"); }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        lines.clear();
        SaveData::Instance = std::make_shared<SaveData>();
        SaveRichProgress();
        Json j = ReadFile();
        edit.apply(j);
        WriteFile(j);

        LoadAsNewRun();
        ExpectDefaultsOnDiskAndInMemory();
        EXPECT_EQ(CountLines(kiln::LogLevel::Warning, kResetWarning), 1);  // with kit logs off
    }
}

TEST_F(SaveSystemTest, RemovedMembersWithAMatchingDigestLoadAsDefaults) {
    // Defaults for the members about to be removed, so the digest still fits.
    SaveData::Instance->Coins = 0;
    SaveData::Instance->Level = 3;
    SaveData::Instance->MusicVolume = 0.5f;
    ASSERT_TRUE(Lumo_SaveSystem::SaveProgress());
    Json j = ReadFile();
    j.erase("Coins");
    j.erase("MusicVolume");
    j.erase("PlayersData");
    WriteFile(j);

    LoadAsNewRun();
    EXPECT_EQ(CountLines(kiln::LogLevel::Warning, kResetWarning), 0);
    EXPECT_EQ(SaveData::Instance->Level, 3);
    EXPECT_EQ(SaveData::Instance->Coins, 0);
    EXPECT_EQ(SaveData::Instance->MusicVolume, 1.0f);
}

TEST_F(SaveSystemTest, MissingFileIsCreatedFromTheCurrentRecord) {
    Ostrel::Shared::SharedUtils::EnableLogs = true;
    SaveData::Instance->Coins = 0;
    Lumo_SaveSystem::LoadProgress();
    ASSERT_TRUE(files::Exists(SavePath()));
    ExpectDefaultsOnDiskAndInMemory();
    EXPECT_EQ(CountLines(kiln::LogLevel::Info, "Lumo: Game save file successfully created at: " + SavePath()),
              1);
    EXPECT_EQ(
        CountLines(kiln::LogLevel::Info, "Lumo: Game save file successfully loaded from: " + SavePath()), 0);

    LoadAsNewRun();
    EXPECT_EQ(
        CountLines(kiln::LogLevel::Info, "Lumo: Game save file successfully loaded from: " + SavePath()), 1);
}

TEST_F(SaveSystemTest, UnparseableFileIsKeptAsideReplacingAnOlderCopy) {
    const std::string corrupt = SavePath() + ".corrupt";
    ASSERT_TRUE(files::WriteText(corrupt, "an older corrupt copy"));
    const char* texts[] = {"{\"Coins\": 12, \"Level\":", "", "[1, 2, 3]"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        lines.clear();
        ASSERT_TRUE(files::WriteText(SavePath(), text));
        LoadAsNewRun();

        std::string kept;
        ASSERT_TRUE(files::ReadText(corrupt, kept));
        EXPECT_EQ(kept, text);
        ExpectDefaultsOnDiskAndInMemory();
        bool warned = false;
        for (const Line& l : lines) {
            warned |= l.level == kiln::LogLevel::Warning && l.text.find(corrupt) != std::string::npos;
        }
        EXPECT_TRUE(warned);
        EXPECT_EQ(CountLines(kiln::LogLevel::Warning, kResetWarning), 0);
    }
}

TEST_F(SaveSystemTest, CrashMidWriteLeavesThePreviousFileIntact) {
    SaveRichProgress();
    // A crash during the next save leaves only a partial temporary file.
    std::string full;
    files::ReadText(SavePath(), full);
    ASSERT_TRUE(files::WriteText(files::TemporaryPathFor(SavePath()), full.substr(0, full.size() / 2)));

    LoadAsNewRun();
    EXPECT_EQ(CountLines(kiln::LogLevel::Warning, kResetWarning), 0);
    EXPECT_EQ(SaveData::Instance->Coins, 1234);

    SaveData::Instance->Coins = 1300;
    ASSERT_TRUE(Lumo_SaveSystem::SaveProgress());
    EXPECT_FALSE(files::Exists(files::TemporaryPathFor(SavePath())));
    LoadAsNewRun();
    EXPECT_EQ(SaveData::Instance->Coins, 1300);
}

TEST_F(SaveSystemTest, AnUnwritableFolderIsReportedNotClaimedAsCreated) {
    Ostrel::Shared::SharedUtils::EnableLogs = true;
    ASSERT_TRUE(files::WriteText(folder / "blocked", "a file where the data folder should be"));
    kiln::SetPersistentDataPath(folder / "blocked");
    const std::string path = Lumo_SaveSystem::GetSavePath();
    EXPECT_FALSE(Lumo_SaveSystem::SaveProgress());
    Lumo_SaveSystem::LoadProgress();
    EXPECT_EQ(CountLines(kiln::LogLevel::Error, "Game save file could not be written: " + path), 2);
    EXPECT_EQ(CountLines(kiln::LogLevel::Info, "Lumo: Game save file successfully created at: " + path), 0);
}

TEST_F(SaveSystemTest, DeleteProgressRemovesTheFileAndIgnoresAMissingOne) {
    SaveRichProgress();
    Lumo_SaveSystem::DeleteProgress();
    EXPECT_FALSE(files::Exists(SavePath()));
    Lumo_SaveSystem::DeleteProgress();
    EXPECT_FALSE(files::Exists(SavePath()));
    EXPECT_TRUE(lines.empty());
}

TEST_F(SaveSystemTest, FullResetWritesDefaults) {
    SaveRichProgress();
    SaveData::Instance.reset();
    Lumo_SaveSystem::DeleteProgress();
    LoadAsNewRun();
    ExpectDefaultsOnDiskAndInMemory();
}

TEST_F(SaveSystemTest, SaveObjectCreatorKeepsProgressButNotVolumesOrDigest) {
    SaveRichProgress();
    SaveData copy = SaveData::Instance->SaveObjectCreator();
    EXPECT_EQ(copy.MusicVolume, 1.0f);
    EXPECT_EQ(copy.SFXVolume, 1.0f);
    EXPECT_TRUE(copy.Haptics);
    EXPECT_TRUE(copy.hashOfSaveData.empty());
    EXPECT_EQ(copy.Coins, 1234);
    EXPECT_EQ(copy.PlayersData.size(), 3u);
    EXPECT_TRUE(copy.RateShowed);
    EXPECT_EQ(copy.OstrelAdsConditionalCounter, 6);
}

}  // namespace
