/*
 * Checks saving, loading, validating and resetting of the save record against real files in a
 * temporary folder. A save writes the record as JSON together with a SHA-256 digest that leaves
 * out volumes and haptics. A load compares that digest and then accepts the file, holds values to
 * their ranges, writes defaults over it, or moves content it cannot parse aside. A typical test
 * saves, changes the file behind the game's back, puts a fresh record in memory and loads, then
 * compares memory, disk and log.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "framework/framework_fixture.h"
#include "framework/lumo_save_system.h"
#include "data/json_record.h"
#include "framework/save_data.h"
#include "storage/files.h"

namespace {
namespace files = kiln::files;
using Json = nlohmann::ordered_json;
constexpr const char* kResetWarning = "Save file modification detected, Resetting your progress !";

class SaveSystemTest : public FrameworkTest {
protected:
    // The base fixture leaves no record at all, and both the edits and the saves in these tests
    // need one.
    SaveSystemTest() { SaveData::Instance = std::make_shared<SaveData>(); }

    // Stays with the fixture's own folder. Tests that move the data path elsewhere ask GetSavePath
    // instead.
    std::string SavePath() const { return folder / "SavedGame.json"; }
    // Json::parse throws on malformed text, so this is for files expected to hold valid JSON; the
    // tests with broken files read the raw text.
    Json ReadFile() const {
        std::string text;
        EXPECT_TRUE(files::ReadText(SavePath(), text));
        return Json::parse(text);
    }
    // An ASSERT returns from the function it stands in, so it needs a void helper, and a failure
    // here does not by itself stop the calling test.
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
        // Values still in memory from the save would make a load that did nothing look correct, so
        // the record is replaced first.
        SaveData::Instance = std::make_shared<SaveData>();
        Lumo_SaveSystem::LoadProgress();
    }

    // Looks at both sides because a reset that changed only the memory would leave the old file to
    // be rejected again on the next run.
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
        // The digest stored on disk has to be the one computed from the record now in memory,
        // which also shows that the file would pass the next load.
        EXPECT_EQ(onDisk["hashOfSaveData"],
                  Lumo_SaveSystem::HashGenerator(Lumo_SaveSystem::SaveObjectJSON()));
    }
};

TEST_F(SaveSystemTest, RoundTripRestoresEveryFieldAndPassesTheCheck) {
    SaveRichProgress();
    // The raw text is kept so that the end of the test can show that loading did not rewrite the
    // file.
    const std::string written = [&] {
        std::string t;
        files::ReadText(SavePath(), t);
        return t;
    }();
    LoadAsNewRun();

    const SaveData& s = *SaveData::Instance;
    // Exact comparison: 0.3 has no exact binary form, so the file has to carry enough digits to
    // give back the same float.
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
    // A SHA-256 digest is 256 bits, written as 64 hexadecimal digits, here in lower case.
    EXPECT_TRUE(std::regex_match(s.hashOfSaveData, std::regex("[0-9a-f]{64}")));
    EXPECT_EQ(CountLines(kiln::LogLevel::Warning, kResetWarning), 0);

    // The file lists the members in record order and is left as it was.
    Json j = ReadFile();
    std::vector<std::string> keys;
    // The ordered JSON type keeps members as they stand in the file, so this comparison covers
    // their order as well as their names.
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
    // SaveProgress leaves the digest in the record, so it can be taken from there without reading
    // the file.
    const std::string digest = SaveData::Instance->hashOfSaveData;
    SaveData::Instance->MusicVolume = 0.0f;
    SaveData::Instance->Haptics = true;
    // Music went from 0.3 to 0 and haptics from off to on, yet the digest is the same, because
    // both enter it as fixed values.
    EXPECT_EQ(Lumo_SaveSystem::HashGenerator(Lumo_SaveSystem::SaveObjectJSON()), digest);
    // A single coin more, 1234 to 1235, is enough to change the digest.
    SaveData::Instance->Coins += 1;
    EXPECT_NE(Lumo_SaveSystem::HashGenerator(Lumo_SaveSystem::SaveObjectJSON()), digest);
    // The published SHA-256 result for "abc" pins down the algorithm and the lower-case form; a
    // change to either would make existing saves fail their check.
    EXPECT_EQ(Lumo_SaveSystem::HashGenerator("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST_F(SaveSystemTest, EditingVolumesOrHapticsKeepsProgressAndTheEdits) {
    SaveRichProgress();
    Json j = ReadFile();
    j["MusicVolume"] = 0.25;
    // Written as a JSON integer, which has to be accepted for a float member just like 0.0.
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
    // Each edit really differs from the saved progress: the second player goes from locked to
    // unlocked, for instance, and the ads counter from 5 to 0. The digest edits cover a wrong
    // value of the right length, the right value in capitals, and none at all. The capitals show
    // that digests are compared as text, not as numbers.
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
             // toupper is defined for unsigned char values and EOF, so a plain char is converted
             // first.
             for (char& c : d) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
             j["hashOfSaveData"] = d;
         }},
        {"digest removed", [](Json& j) { j.erase("hashOfSaveData"); }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        lines.clear();
        // The previous pass ended with defaults in memory and on disk, so each edit starts again
        // from a full save.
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
    // The one value away from its default that the digest covers. Finding 3 after the load shows
    // that the file was accepted and not reset.
    SaveData::Instance->Level = 3;
    // Not a default, but volumes do not enter the digest, so this member can be removed without
    // upsetting it. It then loads as 1.0, not as the saved 0.5.
    SaveData::Instance->MusicVolume = 0.5f;
    ASSERT_TRUE(Lumo_SaveSystem::SaveProgress());
    Json j = ReadFile();
    // A missing Coins reads as 0, the same value the digest was computed with, so the check still
    // passes.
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
    // There is no file yet, so this call writes the current record instead of reading one.
    Lumo_SaveSystem::LoadProgress();
    ASSERT_TRUE(files::Exists(SavePath()));
    ExpectDefaultsOnDiskAndInMemory();
    EXPECT_EQ(CountLines(kiln::LogLevel::Info, "Lumo: Game save file successfully created at: " + SavePath()),
              1);
    // Creating and loading are reported by different lines, and the first call must not claim to
    // have loaded anything.
    EXPECT_EQ(
        CountLines(kiln::LogLevel::Info, "Lumo: Game save file successfully loaded from: " + SavePath()), 0);

    LoadAsNewRun();
    EXPECT_EQ(
        CountLines(kiln::LogLevel::Info, "Lumo: Game save file successfully loaded from: " + SavePath()), 1);
}

TEST_F(SaveSystemTest, UnparseableFileIsKeptAsideNextToOlderCopies) {
    // Takes the plain .corrupt name in advance, so later copies have to find a free one and must
    // not overwrite this.
    ASSERT_TRUE(files::WriteText(SavePath() + ".corrupt", "an older corrupt copy"));
    // A truncated object, an empty file, and valid JSON that is not an object. All three are
    // treated as unreadable content, not as a failed digest.
    const char* texts[] = {"{\"Coins\": 12, \"Level\":", "", "[1, 2, 3]"};
    int n = 1;
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        lines.clear();
        // The counter is raised before use, so the three passes expect .corrupt.2, .corrupt.3 and
        // .corrupt.4, with the earlier copies still in place.
        const std::string corrupt = SavePath() + ".corrupt." + std::to_string(++n);
        ASSERT_TRUE(files::WriteText(SavePath(), text));
        LoadAsNewRun();

        std::string kept;
        ASSERT_TRUE(files::ReadText(corrupt, kept));
        EXPECT_EQ(kept, text);
        ExpectDefaultsOnDiskAndInMemory();
        bool warned = false;
        for (const Line& l : lines) {
            // The warning has to name the copy, so the player can find the file that was set
            // aside.
            warned |= l.level == kiln::LogLevel::Warning && l.text.find(corrupt) != std::string::npos;
        }
        EXPECT_TRUE(warned);
        // Setting a file aside is a case of its own and must not be reported as a modified save.
        EXPECT_EQ(CountLines(kiln::LogLevel::Warning, kResetWarning), 0);
    }
    std::string oldest;
    ASSERT_TRUE(files::ReadText(SavePath() + ".corrupt", oldest));
    EXPECT_EQ(oldest, "an older corrupt copy");
}

TEST_F(SaveSystemTest, AnOversizedFileIsKeptAsideUnreadAndBadInputIsQuotedShortly) {
    // Over the limit: never parsed, kept as it was.
    const std::string big = "{\"Coins\": \"" + std::string(300 * 1024, 'x');
    ASSERT_TRUE(files::WriteText(SavePath(), big));
    LoadAsNewRun();
    std::string kept;
    // No older copy exists in this folder, so the plain .corrupt name is used.
    ASSERT_TRUE(files::ReadText(SavePath() + ".corrupt", kept));
    EXPECT_EQ(kept.size(), big.size());
    ExpectDefaultsOnDiskAndInMemory();

    // Under the limit but unterminated, with bytes that are not text.
    ASSERT_TRUE(files::WriteText(SavePath(), "{\"Coins\": \"\x01\x1b[2J" + std::string(100 * 1024, 'y')));
    LoadAsNewRun();
    ExpectDefaultsOnDiskAndInMemory();
    // Covers the lines of both loads, since they were not cleared. JSON parse errors tend to quote
    // the text being read, here a string of 100 KiB, so the message has to be cut short and
    // stripped of control bytes such as escape, which a terminal would act on.
    for (const Line& l : lines) {
        EXPECT_LT(l.text.size(), 500u);
        EXPECT_EQ(l.text.find('\x1b'), std::string::npos);
    }
}

// Anyone can recompute the digest: values the game cannot produce are held
// to its ranges, with a warning, and stay put on the next save and load.
TEST_F(SaveSystemTest, ValuesOutsideTheGamesRangesAreClampedWithAWarning) {
    struct Case {
        const char* member;
        Json value;
        const char* field;  // the member whose value is checked afterwards
        double expected;
    };
    // A value beyond a bound moves to that bound: a speed of 2147483647 becomes 50, and 0 or -7
    // becomes 12. The large Coins value is 2^64 - 1, which has to go to the maximum; wrapped to a
    // signed number it would be -1 and end up as 0. The number 1e199 does not fit a float and
    // becomes 1.0, and text in place of a volume gives the default.
    const Case cases[] = {
        {"PlayerBaseSpeed", 2147483647, "PlayerBaseSpeed", 50},
        {"PlayerBaseSpeed", 0, "PlayerBaseSpeed", 12},
        {"PlayerBaseSpeed", -7, "PlayerBaseSpeed", 12},
        {"Coins", -1, "Coins", 0},
        {"Coins", Json::parse("18446744073709551615"), "Coins", SaveData::kMaxCount},
        {"Level", 0, "Level", 1},
        {"SubLevel", 100000, "SubLevel", 100},
        {"DistanceToCover", 0, "DistanceToCover", 1000},
        {"PlayerLevelPrice", -50, "PlayerLevelPrice", 50},
        {"OstrelAdsConditionalCounter", -3, "OstrelAdsConditionalCounter", 0},
        {"MusicVolume", 1e199, "MusicVolume", 1.0},
        {"SFXVolume", -2.5, "SFXVolume", 0.0},
        {"MusicVolume", "loud", "MusicVolume", 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " = " + c.value.dump());
        lines.clear();
        // The file as a cheater writes it: the edit, and a digest recomputed for it.
        SaveData::Instance = std::make_shared<SaveData>();
        ASSERT_TRUE(Lumo_SaveSystem::SaveProgress());
        Json j = ReadFile();
        j[c.member] = c.value;
        // Rebuilds by hand the text that the digest is computed over: volumes and haptics at their
        // defaults, an empty digest and an indent of four. The edited value stays as it is, so the
        // check has to happen before clamping; with a speed of -7 the digest is taken over -7, not
        // 12.
        Json canonical = j;
        canonical["MusicVolume"] = 1.0;
        canonical["SFXVolume"] = 1.0;
        canonical["Haptics"] = true;
        canonical["hashOfSaveData"] = "";
        // Of these values only the parsed 2^64 - 1 is held as unsigned; the int literals are
        // signed. The digest covers the record after reading, where a number too large for an int
        // has become 2147483647, so the same has to stand here.
        if (canonical[c.member].is_number_unsigned()) canonical[c.member] = 2147483647;
        j["hashOfSaveData"] = Lumo_SaveSystem::HashGenerator(canonical.dump(4));
        WriteFile(j);

        LoadAsNewRun();
        // The digest fits, so the value reaches the range check instead of causing a reset.
        EXPECT_EQ(CountLines(kiln::LogLevel::Warning, kResetWarning), 0);
        Json loaded = kiln::json::ToJson(*SaveData::Instance);
        // Reading as double lets one comparison serve both the integer and the float members.
        EXPECT_EQ(loaded[c.field].get<double>(), c.expected);
        bool warned = false;
        for (const Line& l : lines) {
            warned |= l.level == kiln::LogLevel::Warning && l.text.find(c.member) != std::string::npos;
        }
        EXPECT_TRUE(warned);

        // Saved and loaded again, nothing moves and nothing is reset.
        ASSERT_TRUE(Lumo_SaveSystem::SaveProgress());
        Json saved = kiln::json::ToJson(*SaveData::Instance);
        // Saving computes a new digest for the clamped values, so it is left out on both sides.
        saved.erase("hashOfSaveData");
        loaded.erase("hashOfSaveData");
        EXPECT_EQ(saved, loaded);  // the save itself changes nothing more
        const Json before = kiln::json::ToJson(*SaveData::Instance);
        lines.clear();
        LoadAsNewRun();
        EXPECT_EQ(kiln::json::ToJson(*SaveData::Instance), before);
        // The saved values now lie within their ranges, so a second load has nothing to warn
        // about.
        EXPECT_TRUE(lines.empty());
    }
}

// The size limit must never refuse a save the game itself wrote.
TEST_F(SaveSystemTest, TheLargestSaveWithinTheRangesFitsTheSizeLimit) {
    SaveData& s = *SaveData::Instance;
    // Aims for the longest text per number: a negative minimum brings a minus sign, and otherwise
    // the maximum has the most digits.
    for (const SaveData::IntRange& r : SaveData::kIntRanges) s.*r.member = r.min < 0 ? r.min : r.max;
    s.MusicVolume = 0.123456789f;
    s.SFXVolume = 0.987654321f;
    // The word false is one character longer than true, so locked players make the larger file.
    s.PlayersData.assign(SaveData::kMaxPlayers, PlayerData(false));
    ASSERT_TRUE(Lumo_SaveSystem::SaveProgress());
    std::string text;
    ASSERT_TRUE(files::ReadText(SavePath(), text));
    // Asks for less than half the limit, which leaves room for the record to grow before a real
    // save could be refused.
    EXPECT_LT(text.size(), Lumo_SaveSystem::MaxSaveFileBytes / 2);
    // Copied out because the next line replaces the record that s refers to.
    const int coins = s.Coins;
    LoadAsNewRun();
    EXPECT_EQ(SaveData::Instance->Coins, coins);
    // A list of exactly the maximum length has to come back whole.
    EXPECT_EQ(SaveData::Instance->PlayersData.size(), SaveData::kMaxPlayers);
}

// A tampered file is replaced in one step: when writing the defaults fails
// (a full disk), the old file stays instead of leaving no save at all.
TEST_F(SaveSystemTest, ResettingATamperedFileNeverLeavesNoFile) {
    SaveRichProgress();
    Json j = ReadFile();
    j["Coins"] = 999999;
    WriteFile(j);
    std::string tampered;
    ASSERT_TRUE(files::ReadText(SavePath(), tampered));
    {
        // Writes beyond 64 bytes fail with EFBIG, as they would on a full disk.
        rlimit old{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
        // By default this signal ends the process when a write passes the limit. Ignored, it lets
        // the write fail with an error the save code can handle, so this has to come before the
        // limit is lowered.
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        // Only the soft limit is lowered. The hard one stays, so the old value can be restored
        // without special rights.
        small.rlim_cur = 64;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        LoadAsNewRun();
        ::setrlimit(RLIMIT_FSIZE, &old);
        // Restored after the limit, since the default action under a limit of 64 bytes could end
        // the test run at the next larger write.
        std::signal(SIGXFSZ, oldHandler);
    }
    std::string after;
    ASSERT_TRUE(files::ReadText(SavePath(), after));
    EXPECT_EQ(after, tampered);
    // The exact listing also shows that the failed write left no partial or temporary file behind.
    EXPECT_EQ(files::ListFolder(folder.path()), std::vector<std::string>{"SavedGame.json"});
    // The failed reset also blocks saving, until a later load gets through.
    EXPECT_FALSE(Lumo_SaveSystem::CanSave());

    LoadAsNewRun();  // room again: the reset goes through
    ExpectDefaultsOnDiskAndInMemory();
    EXPECT_TRUE(Lumo_SaveSystem::CanSave());
}

// A save that exists but cannot be read is never replaced or deleted in that
// run, and the player is told, whatever the kit's log switch says.
TEST_F(SaveSystemTest, AnUnreadableFileIsNeverOverwrittenInThatRun) {
    SaveRichProgress();
    struct Case {
        const char* what;
        bool (*make)(const std::string& path);
    };
    std::vector<Case> cases = {
        {"a folder in its place", [](const std::string& path) {
             // Creating a folder below the path turns the path itself into a folder that is not
             // empty, so it can be neither read as a file nor replaced by renaming a file over it.
             return files::Delete(path) && files::CreateFolder(path + "/inside");
         }},
    };
    // File permissions do not stop root from reading, so that case would not produce the failure
    // it needs.
    if (::geteuid() != 0) {  // root reads a mode-000 file all the same
        cases.push_back({"mode 000", [](const std::string& path) { return ::chmod(path.c_str(), 0) == 0; }});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own folder, removed at the end of the pass. The data path therefore
        // has to be pointed back at the fixture's folder before that.
        TempFolder own;
        kiln::SetPersistentDataPath(own.path());
        SaveData::Instance = std::make_shared<SaveData>();
        SaveData::Instance->Coins = 777;
        ASSERT_TRUE(Lumo_SaveSystem::SaveProgress());
        ASSERT_TRUE(c.make(Lumo_SaveSystem::GetSavePath()));
        struct stat before {};
        ASSERT_EQ(::stat(Lumo_SaveSystem::GetSavePath().c_str(), &before), 0);
        lines.clear();

        LoadAsNewRun();
        // The 777 in the file is out of reach, so the fresh record keeps its default.
        EXPECT_EQ(SaveData::Instance->Coins, 0);
        SaveData::Instance->Coins = 5;
        EXPECT_FALSE(Lumo_SaveSystem::SaveProgress());
        // Returns nothing to check; the stat call that follows shows that the path is still there.
        Lumo_SaveSystem::DeleteProgress();
        EXPECT_FALSE(Lumo_SaveSystem::CanSave());
        struct stat after {};
        ASSERT_EQ(::stat(Lumo_SaveSystem::GetSavePath().c_str(), &after), 0);
        // The inode would change if another file were renamed into place, and the modification
        // time if this one were written to, so the pair covers both ways of losing the old save.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mtime, before.st_mtime);
        ASSERT_FALSE(lines.empty());
        // The warning has to be the first line recorded after the load began, before the refused
        // save and delete could add theirs.
        EXPECT_EQ(lines.front().level, kiln::LogLevel::Warning);
        EXPECT_NE(lines.front().text.find("not saved"), std::string::npos) << lines.front().text;
        kiln::SetPersistentDataPath(folder.path());
    }
}

TEST_F(SaveSystemTest, AnUnwritableFolderIsReportedNotClaimedAsCreated) {
    Ostrel::Shared::SharedUtils::EnableLogs = true;
    // A regular file in place of the folder makes any path below it fail, for root too, which
    // permissions alone would not do.
    ASSERT_TRUE(files::WriteText(folder / "blocked", "a file where the data folder should be"));
    kiln::SetPersistentDataPath(folder / "blocked");
    const std::string path = Lumo_SaveSystem::GetSavePath();
    EXPECT_FALSE(Lumo_SaveSystem::SaveProgress());
    Lumo_SaveSystem::LoadProgress();
    // One error from the direct save and one from the load, which finds no file and tries to
    // create it.
    EXPECT_EQ(CountLines(kiln::LogLevel::Error, "Game save file could not be written: " + path), 2);
    EXPECT_EQ(CountLines(kiln::LogLevel::Info, "Lumo: Game save file successfully created at: " + path), 0);
}

TEST_F(SaveSystemTest, DeleteProgressRemovesTheFileAndIgnoresAMissingOne) {
    SaveRichProgress();
    Lumo_SaveSystem::DeleteProgress();
    EXPECT_FALSE(files::Exists(SavePath()));
    Lumo_SaveSystem::DeleteProgress();
    EXPECT_FALSE(files::Exists(SavePath()));
    // Covers the save and both deletions. Kit logs are off, so this shows that no warning or error
    // was raised for the missing file.
    EXPECT_TRUE(lines.empty());
}

TEST_F(SaveSystemTest, FullResetWritesDefaults) {
    SaveRichProgress();
    // Deleting has to work without a record in memory, so the record is dropped first.
    SaveData::Instance.reset();
    Lumo_SaveSystem::DeleteProgress();
    LoadAsNewRun();
    ExpectDefaultsOnDiskAndInMemory();
}

TEST_F(SaveSystemTest, SaveObjectCreatorKeepsProgressButNotVolumesOrDigest) {
    SaveRichProgress();
    // The copy has the form the digest is computed over: volumes and haptics at their defaults and
    // the digest empty, with the progress untouched. A member added to the record but not carried
    // over here would not be protected by the digest.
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
