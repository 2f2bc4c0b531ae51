// The two settings assets: shipped values, defaults when the asset is
// missing or unreadable, accessors, overrides and the editor validations.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "framework/lumo_settings.h"
#include "framework/shared_utils.h"
#include "mediation/vantor_settings.h"
#include "services/app_info.h"
#include "support/temp_folder.h"

using Ostrel::Shared::Brands;
using Ostrel::Shared::MediationData;
using Ostrel::Shared::PlacementNames;
using Ostrel::Shared::PlacementTypes;
using Ostrel::Shared::Platforms;
using Ostrel::Shared::SharedUtils;

namespace {

// Points the shipped resources at a folder of the test's own.
class SettingsAssets : public ::testing::Test {
protected:
    // The data path is process-wide, so its value is copied before a test can change it and put
    // back in the destructor. Both settings are reset at each end because the tests write straight
    // into the shared instances.
    SettingsAssets() : shipped_(kiln::AppInfo::dataPath) {
        LumoSettings::ResetForTests();
        VantorSettings::ResetForTests();
    }
    // The bundle identifier goes back to a fixed literal, not to a saved value as the path does.
    // Tests that change it need no clean-up of their own.
    ~SettingsAssets() override {
        kiln::AppInfo::dataPath = shipped_;
        kiln::AppInfo::bundleIdentifier = "com.wendlow.sandglide";
        LumoSettings::ResetForTests();
        VantorSettings::ResetForTests();
    }
    // Called alone it leaves the folder without a resources directory, which is how the "missing"
    // case is made.
    void UseOwnAssets() { kiln::AppInfo::dataPath = folder.path(); }
    // A stream does not create parent directories, so they are made first. The temporary stream
    // closes at the end of its statement, and the text is on disk before the caller reads a
    // setting.
    void WriteAsset(const std::string& resourcePath, const std::string& text) {
        UseOwnAssets();
        const std::filesystem::path file = folder.path() + "/resources/" + resourcePath + ".json";
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

    // Destroyed only after the destructor body has run, so the data path no longer points here
    // when the folder goes.
    TempFolder folder;

private:
    std::string shipped_;
};

TEST_F(SettingsAssets, TheShippedAssetsCarryTheBuildsValues) {
    EXPECT_EQ(LumoSettings::GetProjectID(), 1207);
    EXPECT_EQ(LumoSettings::GetBrand(), Brands::Wendlow);
    EXPECT_TRUE(LumoSettings::IsAdvertisementsEnabled());
    std::string message;
    EXPECT_TRUE(LumoSettings::ValidateSignature(LumoSettings::GetSignature(), message)) << message;
    // The names are cast from 0 to 6. The bound is a literal, so a placement with a higher value
    // is not covered until it is raised.
    for (int p = 0; p <= 6; ++p) {
        EXPECT_TRUE(LumoSettings::GetPlacementByName(static_cast<PlacementNames>(p)).has_value()) << p;
    }
    EXPECT_EQ(VantorSettings::GetBrand(), Brands::Wendlow);
    // An assertion that stops the test, because the next line dereferences the optional.
    ASSERT_TRUE(VantorSettings::GetMediationKey_Google());
    EXPECT_FALSE(VantorSettings::GetMediationKey_Google()->empty());
    EXPECT_EQ(VantorSettings::GetAttributionKey().size(), 32u);
    EXPECT_FALSE(VantorSettings::GetRegionServiceURL().empty());
    for (Brands b : {Brands::Torvane, Brands::Ambermoth, Brands::Skellan, Brands::Wendlow}) {
        EXPECT_EQ(VantorSettings::GetPrivacyPolicyURL(b).rfind("https://", 0), 0u) << EnumName(b);
    }
}

// Missing, not JSON, and not an object: every accessor answers from the defaults.
class UnusableAsset : public SettingsAssets, public ::testing::WithParamInterface<const char*> {};

TEST_P(UnusableAsset, GivesTheDefaults) {
    // The parameter is either this marker or the literal text of the file. It is turned into a
    // std::string because comparing two const char pointers would compare addresses.
    if (std::string(GetParam()) == "missing") {
        UseOwnAssets();
    } else {
        WriteAsset(LumoSettings::kResourcePath, GetParam());
        WriteAsset(VantorSettings::kResourcePath, GetParam());
    }
    EXPECT_EQ(LumoSettings::GetProjectID(), 0);
    EXPECT_EQ(LumoSettings::GetSignature(), "");
    EXPECT_EQ(LumoSettings::GetBrand(), Brands::Torvane);
    EXPECT_FALSE(LumoSettings::IsAdvertisementsEnabled());
    EXPECT_FALSE(LumoSettings::IsCrossPromoEnabled());
    EXPECT_TRUE(LumoSettings::EnableFadeTransition());
    EXPECT_FLOAT_EQ(LumoSettings::GetPauseTimeScale(), 0.01f);
    EXPECT_EQ(LumoSettings::GetTotalPlayers(), 3);
    EXPECT_EQ(LumoSettings::GetRateUsURL(), "Not Fetched");
    EXPECT_EQ(LumoSettings::GetFacebookURL(), "Not Fetched");
    EXPECT_FALSE(LumoSettings::GetPlacementByName(PlacementNames::MainMenu));
    EXPECT_EQ(LumoSettings::Instance().GetCampaignType(), Ostrel::Lumo::CampaignType::UniversalCampaign);

    EXPECT_FALSE(VantorSettings::GetMediationKey_Google());
    // The two assets differ here: an unset signature is an absent optional in this one, but an
    // empty string in LumoSettings.
    EXPECT_FALSE(VantorSettings::GetSignature());
    EXPECT_EQ(VantorSettings::GetBannerSize(), kiln::AdBannerSize::Smart);
    EXPECT_EQ(VantorSettings::GetBannerPosition(), kiln::AdBannerPosition::Bottom);
    EXPECT_FALSE(VantorSettings::GetValidation());
    EXPECT_EQ(VantorSettings::GetAdmobAppID(), "");
}

// The last value writes a file with nothing in it, which is a different case from "missing", where
// no file exists.
INSTANTIATE_TEST_SUITE_P(SettingsAssets, UnusableAsset, ::testing::Values("missing", "{ not json", "[1, 2]", ""));

TEST_F(SettingsAssets, StoreLinksFollowThePlatformAndUdpIsStoredAsGoogle) {
    LumoSettings& s = LumoSettings::Instance();
    // The static getters answer from this same instance, so a field written here shows in the next
    // call without a reload.
    s.Platform = Platforms::UDP;
    EXPECT_EQ(LumoSettings::GetRateUsURL(), "UPD RateUs");
    EXPECT_FALSE(LumoSettings::GetMoreGamesURL());
    // The shared copy gets Google in place of UDP, while the asset's own project ID and brand pass
    // through unchanged.
    LumoSettings::OverrideSharedData();
    EXPECT_EQ(SharedUtils::Platform, Platforms::Google);
    EXPECT_EQ(SharedUtils::ProjectID, 1207);
    EXPECT_EQ(SharedUtils::Brand, Brands::Wendlow);
    s.Platform = Platforms::Amazon;
    EXPECT_EQ(LumoSettings::GetRateUsURL(), s.RateUs_Amazon);
    EXPECT_EQ(LumoSettings::GetMoreGamesURL(), s.MoreGames_Amazon);
    // The log flag is static and would outlast this test, so it is switched off by hand.
    SharedUtils::EnableLogs = false;
}

TEST_F(SettingsAssets, PlacementLookupTakesTheFirstOfItsNameWhateverItsUseFlag) {
    // The two entries share a name but differ in flag and type, so the result shows which was
    // picked. A caller that cares about Use has to test it on the returned placement.
    LumoSettings::OverridePlacements({{false, PlacementNames::PauseScreen, PlacementTypes::Both},
                                      {true, PlacementNames::PauseScreen, PlacementTypes::Network}});
    auto p = LumoSettings::GetPlacementByName(PlacementNames::PauseScreen);
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->Use);
    EXPECT_EQ(p->PlacementType, PlacementTypes::Both);
    // The override replaces the whole list. The shipped asset has an entry for this name, and it
    // is gone now.
    EXPECT_FALSE(LumoSettings::GetPlacementByName(PlacementNames::MainMenu));
}

TEST_F(SettingsAssets, ProjectOverridesReplaceTheSwitchesInMemory) {
    // The two campaign arguments differ on purpose: the first must land in the campaign type and
    // the second in the universal-ads setting, so swapping them would fail the last two checks.
    LumoSettings::OverrideProjectSettings(false, false, false, false, Ostrel::Lumo::CampaignType::BrandCampaign,
                                          Ostrel::Lumo::CampaignType::LocalCampaign);
    EXPECT_FALSE(LumoSettings::IsAdvertisementsEnabled());
    EXPECT_FALSE(LumoSettings::Instance().EnableTestAds);
    EXPECT_EQ(LumoSettings::Instance().GetCampaignType(), Ostrel::Lumo::CampaignType::BrandCampaign);
    EXPECT_EQ(LumoSettings::Instance().GetReceiveUniversalAds(), Ostrel::Lumo::CampaignType::LocalCampaign);
}

TEST_F(SettingsAssets, SignaturesOf35To55CharactersAreValid) {
    struct Case {
        size_t length;
        const char* message;
    };
    // The lengths sit on both sides of each limit: 34 fails and 35 passes, 55 passes and 56 fails.
    // Length 0 has a message of its own, and an empty message marks a case expected to be valid.
    for (const Case& c : {Case{0, "Please provide your user signature !"},
                          Case{34, "Please provide a valid user signature !"}, Case{35, ""}, Case{55, ""},
                          Case{56, "Please provide a valid user signature !"}}) {
        // Starting from old text proves that a valid signature clears the message: length 35 must
        // turn "stale" into "".
        std::string message = "stale";
        EXPECT_EQ(LumoSettings::ValidateSignature(std::string(c.length, 's'), message), *c.message == '\0')
            << c.length;
        EXPECT_EQ(message, c.message) << c.length;

        VantorSettings v;
        // At length 0 the optional stays unset, which is what brings the "provide your" message.
        if (c.length) v.UserSignature = std::string(c.length, 's');
        message.clear();
        // The argument has 7 characters and would fail by itself. The verdict comes from
        // UserSignature, so length 35 still passes.
        EXPECT_EQ(v.ValidateSignature("ignored", message), *c.message == '\0') << c.length;
        EXPECT_EQ(message, c.message) << c.length;
    }
    VantorSettings v;
    // Set but empty is not the same as unset: it counts as a signature of the wrong length and
    // gets the other message.
    v.UserSignature = "";
    std::string message;
    EXPECT_FALSE(v.ValidateSignature("", message));
    EXPECT_EQ(message, "Please provide a valid user signature !");
}

TEST_F(SettingsAssets, AuthoringChecksOfTheFrameworkAsset) {
    std::string message;
    // The list breaks both rules, and the duplicate 5 is reported although the 0 stands before its
    // second occurrence. The zero message appears only for a list without duplicates, such as {3,
    // 0}.
    EXPECT_FALSE(LumoSettings::VerifyCrossPromos({5, 0, 5}, message));
    EXPECT_EQ(message, "CrossPromo ID: \"5\" is defined multiple times !");
    EXPECT_FALSE(LumoSettings::VerifyCrossPromos({3, 0}, message));
    EXPECT_EQ(message, "CrossPromo ID: 0 is forbidden !");
    EXPECT_TRUE(LumoSettings::VerifyCrossPromos({3, 4}, message));
    EXPECT_FALSE(LumoSettings::ValidateIcon("BlankIcon", message));
    EXPECT_EQ(message, "Please delete Blank file and copy this game's Icon in Assets/_Meta/Icon");
    EXPECT_FALSE(LumoSettings::ValidateVideo({"a.mp4", ""}, message));
    EXPECT_FALSE(LumoSettings::ValidateInterstitial({}, message));
    LumoSettings s;
    s.Brand = Brands::Skellan;
    kiln::AppInfo::bundleIdentifier = "com.skellan.dunes";
    EXPECT_TRUE(s.IsBundleIDValid());
    // The brand is still Skellan, so this identifier no longer matches it. The store link below is
    // built from the identifier all the same, and the Apple link puts "id" before AppleID: "42"
    // becomes id42.
    kiln::AppInfo::bundleIdentifier = "com.wendlow.dunes";
    EXPECT_FALSE(s.ValidateBundleIdentifier(message));
    s.AppleID = "42";
    s.SetRateUsURLs();
    EXPECT_EQ(s.RateUs_Google, "https://play.google.com/store/apps/details?id=com.wendlow.dunes");
    EXPECT_EQ(s.RateUs_Apple, "https://apps.apple.com/us/app/id42");
}

TEST_F(SettingsAssets, BrandValidationNeedsTheLowerCaseBrandInTheBundleIdentifier) {
    VantorSettings v;
    v.Brand = Brands::Skellan;
    for (auto [id, valid] : {std::pair{"com.skellan.sandglide", true}, std::pair{"com.wendlow.sandglide", false},
                             std::pair{"", false}, std::pair{"com.Skellan.sandglide", false}}) {
        kiln::AppInfo::bundleIdentifier = id;
        std::string message;
        // Torvane is passed but the verdict follows v.Brand: the identifier with "skellan" passes,
        // and the one with a capital S fails because the match is case-sensitive.
        EXPECT_EQ(v.ValidateBrand(Brands::Torvane, message), valid) << id;
        EXPECT_EQ(message, valid ? "" : "Please choose corret Brand for this project !") << id;
    }
}

TEST_F(SettingsAssets, MediationKeysFromTheServerGoToTheirExactPlatformOnly) {
    VantorSettings& v = VantorSettings::Instance();
    // These are copies, not references, so they keep the old keys for comparison after the
    // overrides.
    const auto google = v.MEDKEY_Google, amazon = v.MEDKEY_Amazon, apple = v.MEDKEY_Apple;
    // Neither an empty list, a lower-case "google" nor "UDP" changes a key: platform names must
    // match exactly, and UDP does not fall back to Google here.
    VantorSettings::OverrideMediationKeys({});
    VantorSettings::OverrideMediationKeys({MediationData("x", "google"), MediationData("y", "UDP")});
    EXPECT_EQ(v.MEDKEY_Google, google);
    EXPECT_EQ(v.MEDKEY_Amazon, amazon);
    EXPECT_EQ(v.MEDKEY_Apple, apple);
    // Entries apply in order, so the later Google key wins. An empty key is written like any other
    // and blanks the Amazon one, while Apple, not named, keeps its own.
    VantorSettings::OverrideMediationKeys(
        {MediationData("g1", "Google"), MediationData("", "Amazon"), MediationData("g2", "Google")});
    EXPECT_EQ(v.MEDKEY_Google, "g2");
    EXPECT_EQ(v.MEDKEY_Amazon, "");
    EXPECT_EQ(v.MEDKEY_Apple, apple);
    EXPECT_TRUE(v.CanSyncMediationKey());
}

TEST_F(SettingsAssets, AdmobIdFollowsThePlatform) {
    VantorSettings& v = VantorSettings::Instance();
    v.AdmobIDs_Google = VantorSettings::AdMobIDs("g");
    v.AdmobIDs_Apple = VantorSettings::AdMobIDs("a");
    // Amazon shares Google's ID. UDP does not and gets an empty string, unlike the shared data,
    // where it is stored as Google.
    v.Platform = Platforms::Amazon;
    EXPECT_EQ(VantorSettings::GetAdmobAppID(), "g");
    v.Platform = Platforms::Apple;
    EXPECT_EQ(VantorSettings::GetAdmobAppID(), "a");
    v.Platform = Platforms::UDP;
    EXPECT_EQ(VantorSettings::GetAdmobAppID(), "");
}

}  // namespace
