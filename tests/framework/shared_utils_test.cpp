/*
 * Checks the shared helpers: error words in server answers, log lines, store links, orientation,
 * consent, the project metadata file, JSON arrays and enum names. The helpers work on process-wide
 * state such as the platform, data path and URL recorder, so the fixture redirects opened
 * addresses into a list and puts the state back afterwards. Most tests run a table of inputs
 * against exact expected results.
 */
#include "framework/shared_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/framework_fixture.h"
#include "framework/json_helper.h"
#include "framework/lumo_enums.h"
#include "services/app_info.h"
#include "services/open_url.h"
#include "services/screen.h"
#include "storage/files.h"

namespace {
using namespace Ostrel::Shared;

TEST(ServerErrorTest, WordsAndTheIgnoreSwitch) {
    struct Case {
        const char* answer;
        bool lumoIgnoring;
        bool lumo;
        bool vantor;
    };
    // The expected values are in the order: switch on, switch off, Vantor. "Request FAILED" is the
    // one answer the switch changes, while the other errors count either way. Mixed-case words are
    // still recognised, and so is a word deep inside JSON. A name like ProjectId is no error by
    // itself.
    const Case cases[] = {
        {"Request FAILED", false, true, true},
        {"Sorry, no project.", true, true, true},
        {R"({"Data":[{"name":"an invalid entry"}]})", true, true, true},
        {"Signature MisMatch", true, true, true},
        {R"({"ProjectId": 12})", false, false, false},
        {"", false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SharedUtils::HasError_Lumo(c.answer, true), c.lumoIgnoring) << c.answer;
        EXPECT_EQ(SharedUtils::HasError_Lumo(c.answer, false), c.lumo) << c.answer;
        EXPECT_EQ(SharedUtils::HasError_Vantor(c.answer), c.vantor) << c.answer;
    }
}

class KitUtilitiesTest : public FrameworkTest {
protected:
    // With a recorder set, the addresses end up in the opened list, where the tests can compare
    // them.
    KitUtilitiesTest() {
        kiln::SetUrlRecorder([this](const std::string& url) { opened.push_back(url); });
    }
    ~KitUtilitiesTest() override {
        // The recorder captures this, so it must be removed before the fixture dies; a later call
        // would otherwise write into a destroyed vector.
        kiln::SetUrlRecorder({});
        SharedUtils::Platform = Platforms::Google;
        kiln::AppInfo::dataPath = savedDataPath;
        kiln::Screen::orientation = kiln::ScreenOrientation::Portrait;
    }
    std::vector<std::string> opened;
    // Initialised before the constructor body and before any test changes the path, so it holds
    // the value to put back.
    std::string savedDataPath = kiln::AppInfo::dataPath;
};

TEST_F(KitUtilitiesTest, LogLinesOnlyWhileEnabledWithThePrefixAndAsInformation) {
    // Logs are still off here, so even an error leaves no line.
    SharedUtils::ShowError_Lumo("hidden");
    EXPECT_TRUE(lines.empty());

    SharedUtils::EnableLogs = true;
    SharedUtils::ShowError_Lumo("Failed to fetch");
    SharedUtils::ShowWarning_Vantor("Instance Not Available !");
    SharedUtils::ShowMessage_Vantor("ready");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "Lumo: Failed to fetch");
    EXPECT_EQ(lines[1].text, "Glimmet: Instance Not Available !");
    EXPECT_EQ(lines[2].text, "Glimmet: ready");
    // Errors and warnings are logged as information too; the three calls differ in prefix and
    // text, not in level.
    for (const Line& l : lines) EXPECT_EQ(l.level, kiln::LogLevel::Info);
}

TEST_F(KitUtilitiesTest, OpenAppURLOpensTheStorePageWithEncodedIds) {
    struct Case {
        Platforms platform;
        const char* appID;
        const char* url;
    };
    // The id is percent-encoded byte by byte, so it stays one value in the link. In "a b&c=d#e"
    // the ampersand would otherwise start a second query parameter and the hash a fragment; in
    // "12/../x" the slashes would change the path. The two-byte letter and the line break become
    // %C3%A9%0A.
    const Case cases[] = {
        {Platforms::Google, "com.wendlow.dunes",
         "https://play.google.com/store/apps/details?id=com.wendlow.dunes"},
        {Platforms::Google, "a b&c=d#e", "https://play.google.com/store/apps/details?id=a%20b%26c%3Dd%23e"},
        {Platforms::Apple, "1234567", "itms-apps://itunes.apple.com/app/id1234567"},
        {Platforms::Apple, "12/../x", "itms-apps://itunes.apple.com/app/id12%2F..%2Fx"},
        {Platforms::Amazon, "com.wendlow.dunes",
         "https://www.amazon.com/gp/mas/dl/android?p=com.wendlow.dunes"},
        {Platforms::Amazon, "\xC3\xA9\n", "https://www.amazon.com/gp/mas/dl/android?p=%C3%A9%0A"},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so the single entry must come from this call.
        opened.clear();
        SharedUtils::Platform = c.platform;
        SharedUtils::OpenAppURL(c.appID);
        ASSERT_EQ(opened.size(), 1u) << c.appID;
        EXPECT_EQ(opened[0], c.url);
    }
    opened.clear();
    // UDP has no store page here, so nothing is opened.
    SharedUtils::Platform = Platforms::UDP;
    SharedUtils::OpenAppURL("com.wendlow.dunes");
    EXPECT_TRUE(opened.empty());
}

TEST_F(KitUtilitiesTest, OpenURLRefusesOtherSchemesAndControlCharacters) {
    const char* refused[] = {"file:///etc/passwd", "javascript:alert(1)", "-e http://x", "",
                             "https://x\n--help",  "ftp://host/file"};
    // An accepted scheme is not enough: the https address with a line break is refused, and so is
    // the text with a leading dash that has http further on.
    for (const char* url : refused) {
        lines.clear();
        EXPECT_FALSE(kiln::OpenURL(url)) << url;
        ASSERT_EQ(lines.size(), 1u) << url;
        EXPECT_EQ(lines[0].text, std::string("Refused to open address: ") + url);
        EXPECT_EQ(lines[0].level, kiln::LogLevel::Error);
    }
    // A refused address never reaches the recorder.
    EXPECT_TRUE(opened.empty());
    // The scheme is compared without regard to letter case, as HTTPS shows.
    for (const char* url : {"http://a", "HTTPS://a", "itms-apps://a", "market://details?id=a"}) {
        EXPECT_TRUE(kiln::OpenURL(url)) << url;
    }
    EXPECT_EQ(opened.size(), 4u);
}

TEST_F(KitUtilitiesTest, GameOrientationFollowsTheScreen) {
    using kiln::ScreenOrientation;
    // Four screen positions fold into two: upside down is still portrait, and left and right are
    // both landscape.
    const std::pair<ScreenOrientation, Orientation> cases[] = {
        {ScreenOrientation::Portrait, Orientation::Portrait},
        {ScreenOrientation::PortraitUpsideDown, Orientation::Portrait},
        {ScreenOrientation::LandscapeLeft, Orientation::Landscape},
        {ScreenOrientation::LandscapeRight, Orientation::Landscape},
    };
    for (auto [screen, expected] : cases) {
        kiln::Screen::orientation = screen;
        EXPECT_EQ(SharedUtils::GameOrientation(), expected);
    }
}

TEST_F(KitUtilitiesTest, GDPRConsentIsExactlyTheStoredOne) {
    EXPECT_FALSE(SharedUtils::GDPRConsent());
    // Just 1 means consent. Other non-zero values such as 2 and -1 do not, so a plain truth test
    // on the stored number would be wrong. Spelling out the first pair's type lets the bare braces
    // after it convert to the same type.
    for (auto [stored, consent] : {std::pair{1, true}, {0, false}, {2, false}, {-1, false}}) {
        kiln::PreferenceStore::Current().SetInt("ConsentGiven", stored);
        EXPECT_EQ(SharedUtils::GDPRConsent(), consent) << stored;
    }
}

TEST_F(KitUtilitiesTest, MetadataFileAndSyncQuery) {
    kiln::AppInfo::dataPath = folder / "Game/Assets";
    // The settings folder sits beside Assets, so the last part of the data path is dropped first.
    EXPECT_EQ(SharedUtils::GetSavePath(), folder / "Game/ProjectSettings/ProjectMeta.asset");
    // Without a file there is no metadata, and a sync query answers false instead of failing.
    EXPECT_FALSE(SharedUtils::GetMeta().has_value());
    EXPECT_FALSE(SharedUtils::IsSynced(SyncTypes::Project, "Google", false));

    ProjectMeta meta(12, "1.2");
    meta.CheckList.emplace_back("Google", "Project", false);
    meta.AdCompleted = std::vector<AdComplete>{AdComplete("Apple", "Icon", true)};
    ASSERT_TRUE(kiln::files::CreateFolder(folder / "Game/ProjectSettings"));
    ASSERT_TRUE(kiln::files::WriteText(SharedUtils::GetSavePath(), kiln::json::WriteRecord(meta, true)));

    auto read = SharedUtils::GetMeta();
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->ProjectId, 12);
    EXPECT_EQ(read->ProjectVersion, "1.2");
    // Found even though recorded as not synced; exact, case-sensitive matches only.
    EXPECT_TRUE(SharedUtils::IsSynced(SyncTypes::Project, "Google", false));
    EXPECT_FALSE(SharedUtils::IsSynced(SyncTypes::Project, "google", false));
    // The last argument picks the list: false searches CheckList, true searches AdCompleted. The
    // Google project entry is in the first list alone, so asking with true does not find it.
    EXPECT_FALSE(SharedUtils::IsSynced(SyncTypes::Project, "Google", true));
    EXPECT_TRUE(SharedUtils::IsSynced(SyncTypes::Icon, "Apple", true));
    EXPECT_FALSE(SharedUtils::IsSynced(SyncTypes::Interstitial, "Apple", true));

    // A damaged file reads like an absent one.
    ASSERT_TRUE(kiln::files::WriteText(SharedUtils::GetSavePath(), "{ broken"));
    EXPECT_FALSE(SharedUtils::GetMeta().has_value());
}

TEST(JsonHelperTest, ArraysTravelUnderData) {
    EXPECT_TRUE(JsonHelper::FromJson<MediationData>(R"({"Data": []})").empty());
    // Unreadable text gives the same empty list as an empty array, so a caller cannot tell the two
    // apart from the result.
    EXPECT_TRUE(JsonHelper::FromJson<MediationData>("not json").empty());
    auto keys = JsonHelper::FromJson<MediationData>(
        R"({"Data": [{"MediationKey": "k1", "Platform": "Google"}, {"MediationKey": "k2", "Platform": "Apple"}]})");
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[1].MediationKey, "k2");
    EXPECT_EQ(JsonHelper::ToJson(keys), R"({"Data":[{"MediationKey":"k1","Platform":"Google"},)"
                                        R"({"MediationKey":"k2","Platform":"Apple"}]})");
    // The pretty form is checked just by its first indented line, with four spaces.
    EXPECT_NE(JsonHelper::ToJson(keys, true).find("\n    \"Data\": ["), std::string::npos);
}

TEST(EnumNamesTest, NamesAndValuesBothWays) {
    using Ostrel::Lumo::Scenes;
    EXPECT_EQ(EnumName(Scenes::GamePlay), "GamePlay");
    EXPECT_EQ(EnumFromName<Scenes>("PlayerSelection"), Scenes::PlayerSelection);
    EXPECT_EQ(EnumFromName<Platforms>("UDP"), Platforms::UDP);
    // Names must match in letter case; an unknown name or number gives no value, and a value
    // outside the enum has an empty name.
    EXPECT_FALSE(EnumFromName<Platforms>("google").has_value());
    EXPECT_EQ(EnumFromValue<ProjectCategory>(10), ProjectCategory::Racing);
    EXPECT_FALSE(EnumFromValue<AdTypes>(0).has_value());
    EXPECT_EQ(EnumName(static_cast<AdTypes>(0)), "");
    EXPECT_EQ(EnumName(SyncTypes::CPId), "CPId");
    // Each entry must lead back to its own value, both by name and by number.
    for (const auto& entry : EnumEntries(Ostrel::Lumo::SoundType{})) {
        EXPECT_EQ(EnumFromName<Ostrel::Lumo::SoundType>(entry.name), entry.value);
        EXPECT_EQ(EnumFromValue<Ostrel::Lumo::SoundType>(static_cast<int>(entry.value)), entry.value);
    }
}

}  // namespace
