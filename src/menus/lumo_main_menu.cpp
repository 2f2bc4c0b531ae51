/*
 * Runs the main menu from the moment its panel opens until it hands over to the race or the
 * character selection. Opening resets the time scale, starts the game session and fills the labels
 * from the shared save once the session reports it is initialized. An upgrade can be paid with
 * coins or a video, and both routes meet in one function that changes the save, writes it and
 * redraws. A race starts from the play button or, after a restart, on its own, with playing_
 * blocking a second start until the panel is enabled again.
 */
#include "menus/lumo_main_menu.h"

#include "core/entity.h"
#include "core/world.h"
#include "device/log.h"
#include "framework/ads_manager.h"
#include "framework/enum_names.h"
#include "framework/lumo_settings.h"
#include "framework/game_manager.h"
#include "framework/lumo_interface_controller.h"
#include "framework/lumo_save_system.h"
#include "framework/lumo_sfx_controller.h"
#include "framework/save_data.h"
#include "mediation/vantor.h"
#include "menus/panel_access.h"
#include "services/alert_dialog.h"
#include "services/rating_prompt.h"
#include "services/share_sheet.h"
#include "race/ball_manager.h"
#include "race/camera_follow.h"
#include "race/players_manager.h"
#include "services/app_info.h"
#include "services/open_url.h"
#include "ui/text.h"

using Ostrel::Lumo::SoundType;
using Ostrel::Shared::Platforms;
using Ostrel::Shared::PlacementNames;

namespace {

using panel_access::Save;
using panel_access::Audio;
using panel_access::SetActive;

// An absent URL does nothing, so callers can pass a setting's optional straight in.
void Open(const std::optional<std::string>& url) {
    if (url) kiln::OpenURL(*url);
}

}  // namespace

void Lumo_MainMenu::OnCreate() { instance = this; }

void Lumo_MainMenu::OnDestroyed() {
    // A newer menu may already have taken the pointer in its OnCreate, so only the current owner
    // clears it.
    if (instance == this) instance = nullptr;
    Unsubscribe();
}

void Lumo_MainMenu::OnEnable() {
    playing_ = false;
    world().time().timeScale = LumoSettings::GetDefaultTimeScale();
    GameManager& session = GameManager::Instance();
    // The old handle is dropped before a new one is stored; otherwise its callback would stay in
    // the list with no handle left to remove it. Subscribing comes before InitializeGame so that
    // an event raised during that call is still caught.
    session.OnGameInitialized.Remove(subscription_);
    subscription_ = session.OnGameInitialized.Add([this] { InitializeController(); });
    session.InitializeGame();
    InitializeAds();
    if (Lumo_SFXController* audio = Audio()) audio->PlayMusicLoop(SoundType::MenusMusic);
    // PlayOnOpen is static, so it outlives the menu object that was there before the reload. It is
    // cleared at once so that the next opening shows the menu, and playing_ is set now so that a
    // tap during the one-frame wait cannot start a second race.
    if (PlayOnOpen) {
        PlayOnOpen = false;
        playing_ = true;
        StartRoutine(RestartRace());
    }
}

kiln::Routine Lumo_MainMenu::RestartRace() {
    // The reloaded track is laid out on the scene's first frame.
    co_await kiln::NextFrame();
    StartRace(false);
}

void Lumo_MainMenu::OnDisable() {
    // A video upgrade asked for on this panel ends with it: a later video
    // (a revive) must not pay an upgrade.
    Unsubscribe();
}

// Reached from both OnDisable and OnDestroyed. A handle of 0 means nothing is subscribed, which
// lets the second call skip the session.
void Lumo_MainMenu::Unsubscribe() {
    Vantor::OnRewardedVideoCompleted.Remove(*this);
    if (subscription_) GameManager::Instance().OnGameInitialized.Remove(subscription_);
    subscription_ = 0;
}

// Runs once per opening when the session is ready, because it removes its own subscription first.
// ResetGame also calls it directly to redraw the panel.
void Lumo_MainMenu::InitializeController() {
    GameManager::Instance().OnGameInitialized.Remove(subscription_);
    subscription_ = 0;
    SetActive(SettingsScreen, false);
    InitializePlayerLevelButton();
    SetActive(ExitScreen, false);
    if (kiln::Text* t = CoinsAmount.get()) t->SetText(std::to_string(Save().Coins));
}

void Lumo_MainMenu::InitializeAds() { AdsManager::ShowBannerForPlacement(PlacementNames::MainMenu); }

// Exactly one of the two purchase objects is meant to show. A balance equal to the price counts as
// enough: at a price of 100, 100 coins show the coin button and 99 show the video one.
// UpgradePlayer later reads which one is active, so call this after each change to the coins or
// the price.
void Lumo_MainMenu::InitializePlayerLevelButton() {
    const SaveData& save = Save();
    if (kiln::Text* t = PlayerLevel.get()) t->SetText("LEVEL " + std::to_string(save.PlayerLevel));
    if (kiln::Text* t = PlayerLevelPrice.get()) t->SetText(std::to_string(save.PlayerLevelPrice));
    const bool short_ = save.Coins < save.PlayerLevelPrice;
    SetActive(VideoPurchase, short_);
    SetActive(CoinsPurchase, !short_);
}

// Coins are used only if the coin button is showing and the balance still covers the price. A
// press that fails either test falls through to the rewarded video, and to an alert if no video is
// ready.
void Lumo_MainMenu::UpgradePlayer() {
    SaveData& save = Save();
    kiln::Entity* coins = CoinsPurchase.get();
    // The balance is checked again here: the button may be stale.
    if (coins && coins->activeInHierarchy() && save.Coins >= save.PlayerLevelPrice) {
        // The price must be taken before UpgradeFuntion raises it. With 300 coins and a price of
        // 100, 200 coins remain and the next price is 150. Nothing is saved here, because
        // UpgradeFuntion writes the deduction and the new level together.
        save.Coins -= save.PlayerLevelPrice;
        if (kiln::Text* t = CoinsAmount.get()) t->SetText(std::to_string(save.Coins));
        UpgradeFuntion();
        return;
    }
    if (AdsManager::IsRewardVideoAvailable()) {
        AdsManager::ShowRewardedVideo();
        // Subscribed once, whatever the taps; the handler removes itself.
        Vantor::OnRewardedVideoCompleted.Add(*this, [this] { UpgradeFuntion(); });
        return;
    }
    kiln::ShowAlert("Unavailable", "No video available at this time.", "Ok");
}

// Shared end of both payment routes; it takes no coins itself. The video handler is removed first,
// so one completed video pays for one upgrade.
void Lumo_MainMenu::UpgradeFuntion() {
    Vantor::OnRewardedVideoCompleted.Remove(*this);
    if (Lumo_SFXController* audio = Audio()) audio->PlaySingleSFX(SoundType::CurrencyItemPurchase);
    SaveData& save = Save();
    save.PlayerLevelPrice += 50;
    // Base speed stops rising at 50, while the level and the price go on growing with each
    // upgrade.
    if (save.PlayerBaseSpeed < 50) save.PlayerBaseSpeed += 1;
    save.PlayerLevel += 1;
    Lumo_SaveSystem::SaveProgress();
    // The higher price can switch the button: 200 coins at a price of 100 leave 100 against a new
    // price of 150, so the video option appears.
    InitializePlayerLevelButton();
    if (kiln::Text* t = CoinsAmount.get()) t->SetText(std::to_string(save.Coins));
}

// playing_ stays set while the panel fades out, so further taps in that time are ignored.
void Lumo_MainMenu::PlayGame() {
    if (playing_) return;
    ButtonPressed();
    StartRace(true);
}

// Also called by RestartRace, which passes false to skip the fade. Missing managers, player or
// camera are passed over, and the panels are still switched.
void Lumo_MainMenu::StartRace(bool fade) {
    playing_ = true;
    if (PlayersManager::Instance) PlayersManager::Instance->EnablePlayers();
    kiln::LogInfo("PLAY");
    kiln::Entity* player = world().FindWithTag("Player");
    if (player) {
        if (CameraFollow* follow = world().Find<CameraFollow>()) follow->SetTarget(*player);
        if (BallManager* bm = player->Get<BallManager>()) {
            bm->IncreaseXSpeed(Save().PlayerBaseSpeed);
            // With a PlayersManager present, starting the racers is left to EnablePlayers above;
            // without one, the tagged player's movement is switched on here.
            if (!PlayersManager::Instance) bm->EnableMovement();
        }
    }
    Lumo_InterfaceController* ui = Lumo_InterfaceController::Instance;
    kiln::Entity* race = ui ? ui->GamePlay.get() : nullptr;
    if (fade) {
        Lumo_InterfaceController::TogglePanels(&entity(), race);
    } else {
        entity().SetActive(false);
        if (race) race->SetActive(true);
    }
}

void Lumo_MainMenu::PlayerSelection() {
    ButtonPressed();
    Lumo_InterfaceController* ui = Lumo_InterfaceController::Instance;
    Lumo_InterfaceController::TogglePanels(&entity(), ui ? ui->PlayerSelection.get() : nullptr);
}

std::string Lumo_MainMenu::ShareText() const {
    return kiln::AppInfo::productName + " - " + std::string(EnumName(LumoSettings::GetPlatform())) + " Store \n" +
           ShareMessage;
}

void Lumo_MainMenu::ShareGame() {
    // Without a rate URL the share sheet gets an empty string as its second item.
    const std::string url = LumoSettings::GetRateUsURL().value_or("");
    kiln::ShowShareSheet({ShareText(), url},
                         [this](kiln::ShareResult result) { FinishedSharing(result == kiln::ShareResult::Shared); },
                         this);
}

void Lumo_MainMenu::FinishedSharing(bool shared) {
    // Only a share that went through is thanked for.
    if (shared) kiln::ShowAlert("Share Successfull", "Thank you for sharing our game.", "Ok");
}

// Google and Apple use the rating prompt, Amazon opens its rate URL if one is set, and other
// platforms do nothing.
void Lumo_MainMenu::RateGame() {
    switch (LumoSettings::GetPlatform()) {
        case Platforms::Google:
        case Platforms::Apple: kiln::ShowRatingPrompt(); break;
        case Platforms::Amazon: Open(LumoSettings::GetRateUsURL()); break;
        default: break;
    }
}

void Lumo_MainMenu::OpenMoreGames() {
    ButtonPressed();
    if (LumoSettings::GetPlatform() == Platforms::UDP) return;
    Open(LumoSettings::GetMoreGamesURL());
}

void Lumo_MainMenu::Facebook() { kiln::OpenURL(LumoSettings::GetFacebookURL()); }

void Lumo_MainMenu::Youtube() { kiln::OpenURL(LumoSettings::GetYoutubeURL()); }

void Lumo_MainMenu::PrivacyDialogue() {
    // The pointer can still be set after the object is marked destroyed, so both conditions are
    // tested.
    if (Vantor::Instance && !Vantor::Instance->destroyed()) Vantor::Instance->ShowConsentDialogue();
}

void Lumo_MainMenu::OpenSettingsScreen() {
    ButtonPressed();
    SetActive(SettingsScreen, true);
}

void Lumo_MainMenu::CloseSettingsScreen() {
    ButtonPressed();
    SetActive(SettingsScreen, false);
}

void Lumo_MainMenu::OpenExitScreen() {
    ButtonPressed();
    SetActive(ExitScreen, true);
}

void Lumo_MainMenu::CloseExitScreen() {
    ButtonPressed();
    SetActive(ExitScreen, false);
}

void Lumo_MainMenu::ExitGame() { world().Quit(); }

// The save in memory goes first, then the stored progress, and a new SaveData exists before
// LoadProgress runs. A reference to the old SaveData must not be used after this call.
void Lumo_MainMenu::ResetGame() {
    SaveData::Instance.reset();
    Lumo_SaveSystem::DeleteProgress();
    SaveData::Instance = std::make_shared<SaveData>();
    Lumo_SaveSystem::LoadProgress();
    // The panel shows the fresh save, and the first character races again.
    GameManager::Instance().CurrentPlayer = 0;
    InitializeController();
}

void Lumo_MainMenu::ButtonPressed() {
    if (Lumo_SFXController* audio = Audio()) audio->PlaySingleSFX(SoundType::ButtonPressed);
}
