/*
 * Drives the main menu panel through upgrades, reset, sharing and the banner warning. The panel
 * takes its labels and its choice of purchase button from the save when it is switched on, so
 * tests prepare the save first and then open it. An upgrade is paid in coins if the balance allows
 * and otherwise goes through a rewarded video, whose completion arrives as an event on Vantor. The
 * results are read from the save, the labels and the native dialogs left open.
 */
#include "menus/lumo_main_menu.h"

#include <gtest/gtest.h>

#include "framework/ads_manager.h"
#include "framework/lumo_save_system.h"
#include "mediation/vantor.h"
#include "menus/flow_fixture.h"
#include "services/ad_network.h"
#include "services/app_info.h"
#include "services/native_dialog.h"
#include "ui/button.h"

namespace {

class MainMenuTest : public FlowTest {
protected:
    MainMenuTest() {
        panel = &world.Create("MainMenu");
        // Inactive until Open(), so all the fields are set and the save is prepared before the
        // panel first shows anything.
        panel->SetActive(false);
        menu = &panel->Add<Lumo_MainMenu>();
        menu->CoinsAmount = NewText(*panel, "Coins");
        menu->PlayerLevel = NewText(*panel, "Level");
        menu->PlayerLevelPrice = NewText(*panel, "Price");
        menu->CoinsPurchase = NewObject(*panel, "CoinsPurchase");
        menu->VideoPurchase = NewObject(*panel, "VideoPurchase");
        menu->SettingsScreen = NewObject(*panel, "Settings");
        menu->ExitScreen = NewObject(*panel, "Exit");
    }
    // After changing the save, a test has to switch the panel off and call this again; otherwise
    // labels and buttons still show the old values.
    void Open() {
        panel->SetActive(true);
        world.Step(1.0 / 60.0);
    }
    bool CoinButton() const { return menu->CoinsPurchase->activeSelf(); }
    bool VideoButton() const { return menu->VideoPurchase->activeSelf(); }
    // The ad network has a rewarded video ready for a started wrapper.
    void VideoReady() {
        // With no delay a video is ready after a single step, so the helper needs no waiting loop.
        network.settings().fillDelaySeconds = 0.0f;
        world.AddService(network);
        network.Initialize("test-key");
        // Set by hand in place of a real start of the wrapper; the network being ready is not the
        // whole condition for a video.
        Vantor::Instance->IsInitialized = true;
        world.Step(1.0 / 60.0);
        ASSERT_TRUE(AdsManager::IsRewardVideoAvailable());
    }
    // The network is a member here and the world belongs to the base, so the network goes first
    // and has to leave the world before that.
    ~MainMenuTest() override { world.RemoveService(network); }
    kiln::AdNetwork network;

    kiln::Entity* panel = nullptr;
    Lumo_MainMenu* menu = nullptr;
};

TEST_F(MainMenuTest, ACoinUpgradeFromExactlyThePriceLeavesNothingAndRaisesThePrice) {
    Open();
    EXPECT_TRUE(VideoButton());
    EXPECT_FALSE(CoinButton());
    save().Coins = 50;
    // Off and on again makes the panel read the new balance. With 50 coins against a price of 50
    // the coin button appears, so equality is enough.
    panel->SetActive(false);
    Open();
    ASSERT_TRUE(CoinButton());
    menu->UpgradePlayer();
    EXPECT_EQ(save().Coins, 0);
    EXPECT_EQ(save().PlayerLevel, 2);
    EXPECT_EQ(save().PlayerBaseSpeed, 13);
    EXPECT_EQ(save().PlayerLevelPrice, 100);
    // With 0 coins left and the price doubled to 100, the next upgrade is offered for a video
    // again.
    EXPECT_TRUE(VideoButton());
    EXPECT_EQ(menu->PlayerLevel->text(), "LEVEL 2");
    EXPECT_EQ(menu->CoinsAmount->text(), "0");
}

TEST_F(MainMenuTest, TheBaseSpeedStopsAtFifty) {
    save().Coins = 1000;
    // Starts at the limit: the upgrade is still sold and raises level and price, and just the
    // speed stays where it is.
    save().PlayerBaseSpeed = 50;
    Open();
    menu->UpgradePlayer();
    EXPECT_EQ(save().PlayerBaseSpeed, 50);
    EXPECT_EQ(save().PlayerLevel, 2);
    EXPECT_EQ(save().PlayerLevelPrice, 100);
}

TEST_F(MainMenuTest, AStaleCoinButtonNeverMakesCoinsNegative) {
    save().Coins = 60;
    Open();
    ASSERT_TRUE(CoinButton());
    save().Coins = 10;  // spent elsewhere since the panel was refreshed
    // The balance is checked again at the tap, whatever button is showing. 10 coins don't cover
    // 50, so the upgrade turns to a video, and as none is ready the player gets a dialog.
    menu->UpgradePlayer();
    EXPECT_EQ(save().Coins, 10);
    EXPECT_EQ(save().PlayerLevel, 1);
    ASSERT_EQ(kiln::NativeDialog::OpenDialogs(world).size(), 1u);  // no video either
    EXPECT_EQ(kiln::NativeDialog::OpenDialogs(world)[0]->title(), "Unavailable");
}

TEST_F(MainMenuTest, OneVideoGivesOneUpgradeAndAClosedPanelGivesNone) {
    VideoReady();
    Open();
    menu->UpgradePlayer();
    menu->UpgradePlayer();  // asked twice: still one subscription
    EXPECT_EQ(Vantor::OnRewardedVideoCompleted.size(), 1u);
    // Raised by hand in place of a finished video. The handler must unsubscribe as it runs, or the
    // next raise would give a second upgrade.
    Vantor::OnRewardedVideoCompleted.Raise();
    EXPECT_EQ(save().PlayerLevel, 2);
    Vantor::OnRewardedVideoCompleted.Raise();  // a later video, a revive say
    EXPECT_EQ(save().PlayerLevel, 2);
    world.Step(1.0 / 60.0);
    // The first video has to be closed before another can become available, which the second half
    // of the test needs.
    network.CloseRewardedVideo();
    ASSERT_TRUE(world.RunUntil([] { return AdsManager::IsRewardVideoAvailable(); }, 5.0));

    menu->UpgradePlayer();
    panel->SetActive(false);  // left before the video ended
    Vantor::OnRewardedVideoCompleted.Raise();
    EXPECT_EQ(save().PlayerLevel, 2);
    // Closing the panel also has to drop its subscription, so that no handler is left for a panel
    // that is off.
    EXPECT_TRUE(Vantor::OnRewardedVideoCompleted.empty());
}

TEST_F(MainMenuTest, ResetShowsTheFreshSaveAndTheFirstCharacter) {
    save().Coins = 300;
    save().PlayerLevel = 5;
    // Stores the 300 coins first, so the reload at the end proves that the reset reached the
    // stored save and not just the one in memory.
    Lumo_SaveSystem::SaveProgress();
    GameManager::Instance().CurrentPlayer = 2;
    Open();
    menu->ResetGame();
    EXPECT_EQ(save().Coins, 0);
    EXPECT_EQ(menu->CoinsAmount->text(), "0");
    EXPECT_EQ(menu->PlayerLevel->text(), "LEVEL 1");
    EXPECT_EQ(GameManager::Instance().CurrentPlayer, 0);
    SaveData::Instance = std::make_shared<SaveData>();
    Lumo_SaveSystem::LoadProgress();
    EXPECT_EQ(save().Coins, 0);
}

TEST_F(MainMenuTest, OnlyACompletedShareIsThanked) {
    Open();
    EXPECT_EQ(menu->ShareText(), kiln::AppInfo::productName + " - Google Store \n");
    menu->ShareGame();
    // The dialog is looked up after a frame, here and after each click.
    world.Step(1.0 / 60.0);
    auto dialogs = kiln::NativeDialog::OpenDialogs(world);
    ASSERT_EQ(dialogs.size(), 1u);
    dialogs[0]->ButtonLabelled("Close")->Click();
    world.Step(1.0 / 60.0);
    EXPECT_TRUE(kiln::NativeDialog::OpenDialogs(world).empty());

    menu->ShareGame();
    world.Step(1.0 / 60.0);
    kiln::NativeDialog::OpenDialogs(world)[0]->ButtonLabelled("Share")->Click();
    world.Step(1.0 / 60.0);
    // The list is fetched anew because the share dialog has closed. The single entry is now the
    // thank-you.
    dialogs = kiln::NativeDialog::OpenDialogs(world);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->title(), "Share Successfull");
    EXPECT_EQ(dialogs[0]->message(), "Thank you for sharing our game.");
}

TEST_F(MainMenuTest, TheBannerPlacementLeftOutIsAWarningAndTheMenuGoesOn) {
    // Has to come before Open(), since the banner is asked for while the panel comes up.
    NoPlacements();
    Open();
    EXPECT_EQ(Logged("Placement not defined for MainMenu in LumoSettings !"), 1);
    EXPECT_EQ(menu->CoinsAmount->text(), "0");
}

}  // namespace
