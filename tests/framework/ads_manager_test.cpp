/*
 * Checks which ad requests AdsManager lets through and which it drops, judged by what they leave
 * behind: log lines, the saved turn counter and the consent components in the world. A request can
 * be stopped by the project switch, by its placement or by the state of the wrapper; one that
 * passes goes to the network or, for placements of type Both, takes its turn between network and
 * house ads. Settings, save data and the wrapper instance are static and shared, so the fixture
 * resets the settings before and after each test.
 */
#include "framework/ads_manager.h"

#include <gtest/gtest.h>

#include "core/world.h"
#include "framework/framework_fixture.h"
#include "framework/lumo_save_system.h"
#include "framework/lumo_settings.h"
#include "mediation/vantor.h"
#include "mediation/vantor_privacy_consent.h"

namespace {

using Ostrel::Lumo::AdPlacements;
using Ostrel::Lumo::CampaignType;
using Ostrel::Shared::PlacementNames;
using Ostrel::Shared::PlacementTypes;

class AdsManagerTest : public FrameworkTest {
protected:
    AdsManagerTest() {
        Ostrel::Shared::SharedUtils::EnableLogs = true;
        LumoSettings::ResetForTests();
        // The world is a member and so exists before this body runs, in time for the wrapper that
        // the tests find in it. The switches are set last, on top of the reset settings.
        GameManager::Instance().InitializeGame();
        Switches(true, true);
    }
    ~AdsManagerTest() override { LumoSettings::ResetForTests(); }
    void Switches(bool ads, bool crossPromo) {
        LumoSettings::OverrideProjectSettings(false, ads, crossPromo, true, CampaignType::UniversalCampaign,
                                              CampaignType::UniversalCampaign);
    }
    int Warned(const char* text) const { return CountLines(kiln::LogLevel::Warning, std::string("Lumo: ") + text); }
    int Told(const char* text) const {
        int n = 0;
        for (const Line& l : lines) n += l.text.find(text) != std::string::npos;
        return n;
    }
    int ConsentRuns() const { return static_cast<int>(world.FindAll<Vantor_PrivacyConsent>(true).size()); }
    kiln::World world;
};

TEST_F(AdsManagerTest, TheProjectSwitchAndThePlacementSwitchStopARequestFirst) {
    Switches(false, true);
    AdsManager::ShowAds(AdPlacements(true, PlacementNames::PauseScreen, PlacementTypes::Both));
    EXPECT_EQ(Told("Ads are turned off for this Project !"), 1);
    // The project switch comes before the turn counter, so a stopped request does not use up a
    // turn.
    EXPECT_EQ(SaveData::Instance->OstrelAdsConditionalCounter, 0);
    EXPECT_EQ(ConsentRuns(), 0);
    Switches(true, true);
    AdsManager::ShowAds(AdPlacements(false, PlacementNames::PauseScreen, PlacementTypes::Network));
    EXPECT_EQ(Told("Ads are turned off for this Placement !"), 1);
    EXPECT_EQ(ConsentRuns(), 0);
}

TEST_F(AdsManagerTest, NoPlacementIsTreatedAsOneLeftOut) {
    AdsManager::ShowAds(std::nullopt);
    EXPECT_EQ(Told("Placement not defined"), 1);
    // The request ends before the wrapper is looked at, so the start-up chain is not run either.
    EXPECT_EQ(ConsentRuns(), 0);
}

TEST_F(AdsManagerTest, AnUninitialisedWrapperDropsTheRequestAndIsAskedToStart) {
    ASSERT_NE(Vantor::Instance, nullptr);
    EXPECT_FALSE(AdsManager::IsRewardVideoAvailable());
    AdsManager::ShowAds(AdPlacements(true, PlacementNames::PauseScreen, PlacementTypes::Network));
    EXPECT_EQ(Told("Vantor Instance Not Initialized !"), 1);
    EXPECT_EQ(ConsentRuns(), 1);  // the start-up chain runs again
    EXPECT_EQ(Told("Show Advertisement Called"), 0);  // dropped, not queued
}

TEST_F(AdsManagerTest, WithoutAWrapperNothingIsAvailable) {
    world.Destroy(Vantor::Instance->entity());
    world.Step(0.02);
    EXPECT_FALSE(AdsManager::IsRewardVideoAvailable());
    AdsManager::ShowRewardedVideo();
    EXPECT_EQ(Told("Vantor Instance Not Available !"), 1);
}

TEST_F(AdsManagerTest, BothAlternatesOneHouseAdInSixAndCrossPromoOffLeavesTheCounter) {
    // Set by hand so that requests pass the check for an uninitialised wrapper without running the
    // start-up chain.
    Vantor::Instance->IsInitialized = true;
    std::vector<int> counters;
    for (int i = 0; i < 7; ++i) {
        AdsManager::ShowAds(AdPlacements(true, PlacementNames::LevelComplete, PlacementTypes::Both));
        counters.push_back(SaveData::Instance->OstrelAdsConditionalCounter);
    }
    // Each request of type Both moves the counter on by one. After 6 it goes back to 1, not 0, so
    // a round is six requests long.
    EXPECT_EQ(counters, (std::vector<int>{1, 2, 3, 4, 5, 6, 1}));
    // No house ads are fetched here: the house turns fall back to the network's.
    EXPECT_EQ(Told("Show Advertisement Called ----------> Placement Name : LevelComplete"), 7);
    // A blank save replaces the one in memory, so the 1 read below can only have come from
    // storage.
    SaveData::Instance = std::make_shared<SaveData>();
    Lumo_SaveSystem::LoadProgress();
    EXPECT_EQ(SaveData::Instance->OstrelAdsConditionalCounter, 1);  // saved each time

    Switches(true, false);
    AdsManager::ShowAds(AdPlacements(true, PlacementNames::LevelComplete, PlacementTypes::Both));
    EXPECT_EQ(SaveData::Instance->OstrelAdsConditionalCounter, 1);
    EXPECT_EQ(Told("Show Advertisement Called ----------> Placement Name : LevelComplete"), 8);
}

TEST_F(AdsManagerTest, EveryScreenOfTheGameHasItsPlacementInTheShippedSettings) {
    // Drops the switches set by the constructor, so the placements come from the shipped settings.
    LumoSettings::ResetForTests();
    for (PlacementNames name : {PlacementNames::MainMenu, PlacementNames::PlayerSelection, PlacementNames::LoadingScreen,
                                PlacementNames::PauseScreen, PlacementNames::LevelComplete, PlacementNames::LevelFailed}) {
        EXPECT_TRUE(LumoSettings::GetPlacementByName(name)) << EnumName(name);
    }
}

}  // namespace
