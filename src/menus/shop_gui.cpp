/*
 * Drives the shop, game-over and second-chance panels. The first two read the shared shop and
 * score objects each frame and touch their texts and images only when a value differs from the one
 * last shown. Button handlers pass the work on: buying goes to the selected ShopItem, the choice
 * of item to ShopHandler, and changes of panel to GUIManager. The shared instances may be missing,
 * so they are tested before use.
 */
#include "menus/shop_gui.h"

#include "core/world.h"
#include "menus/gui_manager.h"
#include "menus/panel_text.h"
#include "menus/shop_handler.h"
#include "menus/shop_item.h"
#include "menus/sounds_manager.h"
#include "race/pemble_game_manager.h"
#include "race/score_handler.h"
#include "render/camera.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/text.h"

namespace {
void PlayButtonSound() {
    if (SoundsManager::instance) SoundsManager::instance->PlayMenuButtonSound();
}
void ShowEntity(const kiln::Weak<kiln::Entity>& e, bool shown) {
    if (kiln::Entity* p = e.get(); p && p->activeSelf() != shown) p->SetActive(shown);
}
int Points() { return ScoreHandler::instance ? ScoreHandler::instance->specialPoints : 0; }
}  // namespace

// Each part is switched only if it exists. Activate runs just on the way in, after the handler is
// enabled, and puts the selected item back to its normal size.
void ShopGUI::SetShopRunning(bool on) {
    if (ShopCamera* cam = ShopCamera::instance; cam && cam->currentCamera) cam->currentCamera->SetEnabled(on);
    if (ScrollHandler* scroll = ScrollHandler::instance) scroll->SetEnabled(on);
    if (ShopHandler* shop = ShopHandler::instance) {
        shop->SetEnabled(on);
        if (on) shop->Activate();
    }
}

// Both buttons stay hidden until OnFrame finds a selected item and can tell which one applies.
void ShopGUI::OnFirstFrame() {
    ShowEntity(unlockButton, false);
    ShowEntity(playButton, false);
}

void ShopGUI::OnFrame() {
    const ShopHandler* shop = ShopHandler::instance;
    const ShopItem* item = shop ? shop->selectedItem : nullptr;
    // The shown values start at -1, so a balance of 0 is still written on the first frame.
    ShowNumber(specialPointsText, Points(), shownPoints_);
    if (!item) return;
    // shownItem_ is updated further down, after this comparison; moving that assignment up would
    // leave the old name on screen.
    if (item != shownItem_) {
        if (kiln::Text* t = selectedItemText.get()) t->SetText(item->entity().name());
    }
    ShowNumber(selectedItemPriceText, item->price, shownPrice_);
    // The unlocked flag is compared too, because a purchase changes it while the item stays the
    // same. Without that, the unlock button and the price would remain after buying.
    if (item == shownItem_ && item->unlocked == shownUnlocked_) return;
    shownItem_ = item;
    shownUnlocked_ = item->unlocked;
    if (kiln::Text* t = selectedItemPriceText.get(); t && t->entity().activeSelf() == item->unlocked)
        t->entity().SetActive(!item->unlocked);
    if (kiln::Image* img = bottomSpecialPointImage.get(); img && img->entity().activeSelf() == item->unlocked)
        img->entity().SetActive(!item->unlocked);
    ShowEntity(playButton, item->unlocked);
    ShowEntity(unlockButton, !item->unlocked);
}

void ShopGUI::onUnlockButtonClick() {
    ShopHandler* shop = ShopHandler::instance;
    ShopItem* item = shop ? shop->selectedItem : nullptr;
    // A price equal to the balance is enough: 50 points buy an item that costs 50. Buy can still
    // refuse, for example when the item is already unlocked.
    if (item && Points() >= item->price) item->Buy();
}

void ShopGUI::onPlayButtonClick() {
    if (GUIManager::instance) GUIManager::instance->ShowMainMenuGUI();
    SetShopRunning(false);
    entity().SetActive(false);
    // Works on a disabled handler as well, since it is a plain call. A locked selection is ignored
    // there, and the item in use stays.
    if (ShopHandler::instance) ShopHandler::instance->UseSelectedItem();
}

void ShopGUI::OnBackButtonClick() {
    if (GUIManager::instance) GUIManager::instance->ShowMainMenuGUI();
    SetShopRunning(false);
    entity().SetActive(false);
}

// --- GameOverGUI ---

void GameOverGUI::OnFrame() {
    const ScoreHandler* s = ScoreHandler::instance;
    // Without a score handler the texts keep what they last showed.
    if (!s) return;
    ShowNumber(scoreText, s->score, shownScore_);
    ShowNumber(highScoreText, s->highScore, shownHigh_);
    ShowNumber(diamondText, s->specialPoints, shownPoints_);
}

void GameOverGUI::OnPlayButtonClick() {
    kiln::World& w = world();
    if (!w.activeScene().empty()) w.LoadScene(w.activeScene());
}

void GameOverGUI::OnBallShopClick() {
    PlayButtonSound();
    entity().SetActive(false);
    if (GUIManager::instance) GUIManager::instance->ShowShopGUI();
}

void GameOverGUI::OnGetCoinButtonClick() {
    PlayButtonSound();
    if (kiln::Button* b = GetCoinButton.get()) b->interactable = false;
}

void GameOverGUI::OnShareButtonClick() { PlayButtonSound(); }
void GameOverGUI::OnLeaderboardButtonClick() { PlayButtonSound(); }

// --- OneMoreChanceGUI ---

void OneMoreChanceGUI::OnOneMoreChanceButtonClick() {
    PlayButtonSound();
    entity().SetActive(false);
}

void OneMoreChanceGUI::OnGameOverButtonClick() {
    PlayButtonSound();
    entity().SetActive(false);
    if (PembleGameManager* game = PembleGameManager::instance) {
        // Set before the call, so the chance already counts as used while GameOver runs.
        game->oneMoreChanceUsed = true;
        game->GameOver(0.0f);
    }
}
