/*
 * Checks the character selection panel and the coin store against the shared save record.
 * PlayerSelectionTest fills a character list on an inactive panel, opens it by activating it and
 * stepping a frame, then reads button states, texts and unlock flags. StoreTest follows a purchase
 * through its confirmation dialog to the grant. Position i in the panel's list goes with entry i
 * of the saved unlock flags, so the order in which characters are added matters. Dialogs are
 * looked up after one more frame.
 */
#include "menus/lumo_player_selection.h"

#include <gtest/gtest.h>

#include "framework/lumo_save_system.h"
#include "menus/flow_fixture.h"
#include "menus/lumo_store_manager.h"
#include "services/native_dialog.h"
#include "ui/button.h"

namespace {

using Ostrel::Lumo::ItemPurchaseTypes;

class PlayerSelectionTest : public FlowTest {
protected:
    // The panel is made inactive before the component is added, so a test can fill the character
    // list and the save record before the first opening.
    PlayerSelectionTest() {
        panel = &world.Create("PlayerSelection");
        panel->SetActive(false);
        sel = &panel->Add<Lumo_PlayerSelection>();
        sel->PlayerName = NewText(*panel, "Name");
        sel->PlayerInfoObject = NewObject(*panel, "Info");
        sel->PlayerInfoText = NewText(*panel, "InfoText");
        sel->CoinsAmount = NewText(*panel, "Coins");
        sel->PurchaseButton_Virtual = world.Create("Buy", &panel->transform()).Add<kiln::Button>().weak<kiln::Button>();
        sel->PurchaseAmount_Virtual = NewText(*panel, "Price");
        sel->NextPlayer = world.Create("Next", &panel->transform()).Add<kiln::Button>().weak<kiln::Button>();
        sel->PreviousPlayer = world.Create("Previous", &panel->transform()).Add<kiln::Button>().weak<kiln::Button>();
        sel->ChoosePlayer = NewObject(*panel, "Choose");
    }
    // Appends one character, whose index is its place in the order of calls. In these tests the
    // price goes with VirtualItem and the level with LevelBased; the type None uses neither.
    void Character(const char* name, ItemPurchaseTypes type, int price = 0, int level = 0) {
        Lumo_PlayerSelection::PlayerAttributes p;
        p.PlayerName = name;
        p.PlayerObject = NewObject(*panel, name);
        p.PlayerInfo = std::string(name) + " is locked";
        p.PurchaseType = type;
        p.VirtualItemPrice = price;
        p.LevelRequired = level;
        sel->Players.push_back(std::move(p));
    }
    // Index 0 is free, 1 needs level 3, 2 costs 150 and 3 costs 300. The tests below pass these
    // indexes to Show(), so a change of order breaks them.
    void FourCharacters() {
        Character("SUNNY", ItemPurchaseTypes::None);
        Character("REEF", ItemPurchaseTypes::LevelBased, 0, 3);
        Character("BUBBLE", ItemPurchaseTypes::VirtualItem, 150);
        Character("PEBBLE", ItemPurchaseTypes::VirtualItem, 300);
    }
    void Open() {
        panel->SetActive(true);
        world.Step(1.0 / 60.0);
    }
    // Jumps straight to a character without the arrows and refreshes the widgets. The index is not
    // checked here, so it must lie within the list.
    void Show(int i) {
        sel->currentPlayer = i;
        sel->GetPlayerInfo();
    }
    bool BuyShown() const { return sel->PurchaseButton_Virtual->entity().activeSelf(); }
    // Steps a frame before looking, so a dialog requested by the last click can appear. Gives an
    // empty string when none is open.
    std::string LastDialogTitle() {
        world.Step(1.0 / 60.0);
        auto d = kiln::NativeDialog::OpenDialogs(world);
        return d.empty() ? "" : d.back()->title();
    }

    kiln::Entity* panel = nullptr;
    Lumo_PlayerSelection* sel = nullptr;
};

TEST_F(PlayerSelectionTest, TheUnlockFlagsGrowWithTheCharacterList) {
    Character("SUNNY", ItemPurchaseTypes::None);
    Character("BUBBLE", ItemPurchaseTypes::VirtualItem, 150);
    Character("PEBBLE", ItemPurchaseTypes::VirtualItem, 300);
    Open();
    ASSERT_EQ(save().PlayersData.size(), 3u);
    EXPECT_TRUE(save().PlayersData[0].isUnlocked);
    EXPECT_FALSE(save().PlayersData[1].isUnlocked);
    // Set by hand to mark the record: growing the list from 3 to 4 must keep this flag and add the
    // new entry as locked.
    save().PlayersData[1].isUnlocked = true;
    Character("FOURTH", ItemPurchaseTypes::VirtualItem, 10);
    // The panel is closed first because the flags are brought up to date on opening, and
    // activating an already active panel would be no new opening.
    panel->SetActive(false);
    Open();
    ASSERT_EQ(save().PlayersData.size(), 4u);
    EXPECT_TRUE(save().PlayersData[1].isUnlocked);
    EXPECT_FALSE(save().PlayersData[3].isUnlocked);
}

TEST_F(PlayerSelectionTest, ArrowsStopAtTheEnds) {
    Character("ONLY", ItemPurchaseTypes::None);
    Open();
    EXPECT_FALSE(sel->PreviousPlayer->interactable);
    EXPECT_FALSE(sel->NextPlayer->interactable);
    Character("TWO", ItemPurchaseTypes::None);
    Character("THREE", ItemPurchaseTypes::None);
    // The two characters were added while the panel was open, so the arrows need this refresh to
    // take the longer list into account.
    sel->GetPlayerInfo();
    EXPECT_TRUE(sel->NextPlayer->interactable);
    // Starting from index 0, the three calls give 1, 2 and again 2.
    sel->SelectNext();
    sel->SelectNext();
    sel->SelectNext();  // past the end stays on the last
    EXPECT_EQ(sel->currentPlayer, 2);
    EXPECT_FALSE(sel->NextPlayer->interactable);
    EXPECT_TRUE(sel->PreviousPlayer->interactable);
    EXPECT_EQ(sel->PlayerName->text(), "THREE");
}

TEST_F(PlayerSelectionTest, LevelAndCoinLocks) {
    FourCharacters();
    save().Level = 2;
    Open();
    Show(1);
    EXPECT_FALSE(sel->IsPlayerUnlocked());
    EXPECT_FALSE(BuyShown());  // a level lock is not for sale
    EXPECT_EQ(sel->PlayerInfoText->text(), "REEF is locked");
    // The required level itself is enough: 2 stays locked against 3, while 3 unlocks. Show(1) is
    // called again because the widgets still hold the locked view.
    save().Level = 3;
    Show(1);
    EXPECT_TRUE(sel->IsPlayerUnlocked());
    EXPECT_TRUE(sel->ChoosePlayer->activeSelf());
    Show(2);
    EXPECT_TRUE(BuyShown());
    EXPECT_EQ(sel->PurchaseAmount_Virtual->text(), "150");
}

TEST_F(PlayerSelectionTest, BuyingWithExactlyEnoughLeavesZeroAndTooLittleChangesNothing) {
    FourCharacters();
    // 150 coins test both sides of the price check: 300 is refused with the balance untouched, and
    // 150 is accepted and leaves 150 - 150 = 0.
    save().Coins = 150;
    Open();
    Show(3);
    sel->PurchaseButton_Virtual->Click();
    EXPECT_EQ(LastDialogTitle(), "Purchase Failed");
    EXPECT_EQ(save().Coins, 150);
    Show(2);
    sel->PurchaseButton_Virtual->Click();
    EXPECT_EQ(save().Coins, 0);
    EXPECT_TRUE(save().PlayersData[2].isUnlocked);
    EXPECT_EQ(LastDialogTitle(), "Player Unlocked");
    EXPECT_EQ(GameManager::Instance().CurrentPlayer, 0);  // bought, not chosen
    // Choosing is a separate step after buying; only this call moves CurrentPlayer from 0 to 2 and
    // hides the choose button.
    sel->SelectPlayer();
    EXPECT_EQ(GameManager::Instance().CurrentPlayer, 2);
    EXPECT_FALSE(sel->ChoosePlayer->activeSelf());
    sel->DecreaseCoins(40);  // never below zero
    EXPECT_EQ(save().Coins, 0);
}

TEST_F(PlayerSelectionTest, TheSelectionAdIsAskedOnTheFirstAndEveryThirdOpening) {
    FourCharacters();
    // With no placement defined, a request for the ad leaves a log line, so counting the lines
    // counts the requests. Four openings must give two.
    NoPlacements();
    for (int i = 0; i < 4; ++i) {
        Open();
        panel->SetActive(false);
    }
    EXPECT_EQ(Logged("Placement not defined for PlayerSelection in LumoSettings !"), 2);
}

class StoreTest : public FlowTest {
protected:
    StoreTest() {
        kiln::Entity& root = world.Create("Store");
        store = &root.Add<Lumo_StoreManager>();
        store->StorePanel = NewObject(root, "StorePanel");
        store->Coins = NewText(root, "Coins");
        Lumo_StoreManager::VirtualItem kit;
        kit.Name = "Speed Kit";
        kit.Identifier = "speed_kit";
        kit.Price = 100;
        // Counts the calls instead of setting a flag, so a purchase granted twice would show as 2.
        kit.Grant = [this] { ++granted; };
        store->VirtualItems.push_back(kit);
        world.Step(1.0 / 60.0);
    }
    // Steps a frame so that a requested dialog can open, then returns the last one in the list, or
    // null when none is open.
    kiln::NativeDialog* Dialog() {
        world.Step(1.0 / 60.0);
        auto d = kiln::NativeDialog::OpenDialogs(world);
        return d.empty() ? nullptr : d.back();
    }
    Lumo_StoreManager* store = nullptr;
    int granted = 0;
};

TEST_F(StoreTest, APurchaseRechecksTheBalanceGrantsOnceAndForgetsTheItem) {
    save().Coins = 120;
    store->QueuePurchaseVirtualItem(0);
    kiln::NativeDialog* confirm = Dialog();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->title(), "Confirm your purchase");
    EXPECT_EQ(confirm->message(), "Do you want to buy Speed Kit for 100 Coins?");
    // 120 covered the price of 100 when the item was queued, but 50 does not. The balance
    // therefore has to be checked again on confirmation, or the purchase would take the coins to
    // -50.
    save().Coins = 50;  // spent while the prompt was open
    confirm->ButtonLabelled("Purchase")->Click();
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(save().Coins, 50);
    EXPECT_EQ(granted, 0);

    // The same item can be queued again after the refusal. This time 120 - 100 leaves 20 and the
    // grant runs once.
    save().Coins = 120;
    store->QueuePurchaseVirtualItem(0);
    Dialog()->ButtonLabelled("Purchase")->Click();
    kiln::NativeDialog* done = Dialog();
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->title(), "Item Purchased");
    EXPECT_EQ(save().Coins, 20);
    EXPECT_EQ(granted, 1);
    EXPECT_TRUE(store->tempIdentifer.empty());
    // The finished purchase has cleared tempIdentifer, so this direct call finds no item to charge
    // for or grant.
    store->PurchaseVirtualItem();  // nothing remembered: nothing bought
    EXPECT_EQ(save().Coins, 20);
    EXPECT_EQ(granted, 1);
}

}  // namespace
