/*
 * Runs a race from the start counter to leaving the panel and moves its results into the save.
 * Enabling the panel waits for the session's initialization callback, which resets the state, the
 * dialogues and the racer. A win or loss sets outcome_, and a delayed routine then shows the
 * dialogue and credits the coins; after a win, OnFrame counts the covered distance up and raises
 * the saved level. The delayed routines and SettlePendingOutcome share CreditWin and CreditLoss,
 * whose flags keep a reward from being paid twice. Settling has to come before StopLevelSequences,
 * which clears the count-up state.
 */
#include "menus/lumo_gameplay.h"

#include <algorithm>
#include <string>

#include "core/entity.h"
#include "core/world.h"
#include "device/log.h"
#include "framework/ad_timer.h"
#include "framework/ads_manager.h"
#include "framework/fade_system.h"
#include "framework/lumo_settings.h"
#include "framework/game_manager.h"
#include "framework/lumo_interface_controller.h"
#include "framework/lumo_save_system.h"
#include "framework/lumo_sfx_controller.h"
#include "framework/save_data.h"
#include "framework/shared_utils.h"
#include "mediation/vantor.h"
#include "menus/lumo_main_menu.h"
#include "menus/panel_access.h"
#include "services/alert_dialog.h"
#include "services/rating_prompt.h"
#include "services/share_sheet.h"
#include "services/haptics.h"
#include "ui/image.h"
#include "ui/text.h"

using Ostrel::Lumo::RewardMultipliers;
using Ostrel::Lumo::SoundType;
using Ostrel::Shared::PlacementNames;

namespace {

using panel_access::Save;
using panel_access::Audio;
using panel_access::SetActive;

// A text that is unset or already gone is skipped, so callers need not check their widgets.
void SetText(const kiln::Weak<kiln::Text>& t, const std::string& text) {
    if (kiln::Text* x = t.get()) x->SetText(text);
}

}  // namespace

std::string Ostrel::Lumo::GamePlay::PlayerAttributes::GetPlayerName() const {
    const kiln::Entity* e = PlayerObject.get();
    return e ? e->name() : "No Player Assigned !";
}

void Lumo_GamePlay::OnCreate() { instance = this; }

void Lumo_GamePlay::OnDestroyed() {
    // OnCreate overwrites the pointer without a check, so a newer component may already hold it;
    // only the current holder may clear it.
    if (instance == this) instance = nullptr;
    if (subscription_) GameManager::Instance().OnGameInitialized.Remove(subscription_);
    Vantor::OnRewardedVideoCompleted.Remove(*this);
}

void Lumo_GamePlay::OnEnable() {
    InitializeAds();
    GameManager& session = GameManager::Instance();
    // Drops a subscription left from an earlier enable whose callback did not come, since two of
    // them would initialize the race twice. The new one is added before InitializeGame is called,
    // so a notification raised inside that call is not missed.
    session.OnGameInitialized.Remove(subscription_);
    subscription_ = session.OnGameInitialized.Add([this] { InitializeController(); });
    session.InitializeGame();
    session.InitializeGC();
    if (Lumo_SFXController* audio = Audio()) audio->CrossFadeMusicLoop(SoundType::GamePlayMusic);
    AdsManager::LevelStartEvent(currentLevel);
    AdsManager::SceneLoadEvent("GamePlay", currentLevel);
    world().time().targetFrameRate = 60;
}

void Lumo_GamePlay::OnDisable() {
    // Hiding the panel ends the level: what it owes is credited, and a
    // restart starts from a clean count.
    SettlePendingOutcome();
    // Has to follow the settling: it clears DistanceUpdate, and with that flag down a
    // half-finished count-up would pass for a finished one.
    StopLevelSequences();
}

void Lumo_GamePlay::InitializeAds() {
    // Placements are looked up where they are shown; nothing to keep here.
}

void Lumo_GamePlay::InitializeController() {
    // The subscription serves one start only. The order below matters: InitializeUI shows the
    // score and sub-level that InitializeVariables sets, and SpawnPlayer moves the racer that
    // ActivatePlayer picks.
    GameManager::Instance().OnGameInitialized.Remove(subscription_);
    subscription_ = 0;
    InitializeVariables();
    InitializeUI();
    ActivatePlayer();
    SpawnPlayer();
}

void Lumo_GamePlay::InitializeVariables() {
    GameManager& session = GameManager::Instance();
    const SaveData& save = Save();
    session.Score = 0;
    startCounter = 3;
    rewardAmount = 0;
    // Working copies of the saved progress. GameWin writes the raised sub-level back, and
    // UpdateLevels moves currentLevel along with the saved level.
    currentSublevel = save.SubLevel;
    GameEnded = false;
    currentLevel = save.Level;
    currentPlayer = session.CurrentPlayer;
    outcome_ = Outcome::None;
    winCredited_ = false;
    lossRewardPaid_ = false;
    leaving_ = false;
    paused_ = false;
    reviving_ = false;
    credited_ = 0;
    DistanceUpdate = false;
    distanceValue = 0;
    length = 1;
}

void Lumo_GamePlay::InitializeUI() {
    SetActive(PauseDialogue, false);
    SetActive(ExitDialogue, false);
    SetActive(GameLooseDialogue, false);
    SetActive(GameWinDialogue, false);
    SetActive(ReviveButton, false);
    SetActive(RewardPanel, false);
    SetActive(GameWinTitleObject, false);
    SetActive(SubLevelWinTitleObject, false);
    if (EnableSublevelSystem) {
        UpdateSubLevelUI();
        SetActive(GameWinMenuButton, true);
    } else {
        SetActive(SubLevelPanel, false);
        SetActive(GameWinMenuButton, true);
        SetActive(GameWinNextButton, false);
    }
    if (EnableStartCounter) {
        SetActive(StartCounterObject, true);
        counterRoutine_ = StartRoutine(StartCounter());
    } else {
        SetActive(StartCounterObject, false);
    }
    SetActive(ScorePanel, EnableScoring);
    UpdateScore();
}

void Lumo_GamePlay::ActivatePlayer() {
    // The check for an empty list also makes the later fallback to index 0 valid.
    if (Players.empty()) {
        Ostrel::Shared::SharedUtils::ShowError_Lumo("No Players have been assigned in the inspector !");
        return;
    }
    if (DeactivateOnStart) {
        for (const PlayerAttributes& p : Players) SetActive(p.PlayerObject, false);
    }
    // An index the racer list does not hold falls back to the first racer.
    if (currentPlayer < 0 || currentPlayer >= static_cast<int>(Players.size())) currentPlayer = 0;
    currentPlayerObj = Players[static_cast<size_t>(currentPlayer)].PlayerObject;
    SetActive(currentPlayerObj, true);
}

void Lumo_GamePlay::SpawnPlayer() {
    if (!RandomSpawn || SpawnPoints.empty()) return;
    kiln::Entity* racer = currentPlayerObj.get();
    if (!racer) return;
    const int i = world().random().Range(0, static_cast<int>(SpawnPoints.size()) - 1);
    const kiln::Transform* at = SpawnPoints[static_cast<size_t>(i)];
    racer->transform().SetPosition(at->position());
    racer->transform().SetRotation(at->rotation());
}

// Shows 3, 2, 1 and GO one second apart. The fourth wait takes the counter to -1, which hides the
// object and reports the counter as complete, so GO stays visible for a full second.
kiln::Routine Lumo_GamePlay::StartCounter() {
    startCounter = 3;
    SetText(StartCounterText, "3");
    while (true) {
        co_await kiln::WaitRealSeconds(1.0f);
        --startCounter;
        if (startCounter == 0) {
            SetText(StartCounterText, "GO");
        } else if (startCounter > 0) {
            SetText(StartCounterText, std::to_string(startCounter));
        } else {
            SetActive(StartCounterObject, false);
            GameManager::Instance().StartCounterComplete();
            co_return;
        }
    }
}

void Lumo_GamePlay::UpdateSubLevelUI() {
    const SaveData& save = Save();
    SetText(SubCurrentLevel, std::to_string(save.Level));
    SetText(SubNextLevel, std::to_string(save.Level + 1));
    if (kiln::Image* fill = SubLevelProgress.get()) {
        // With 3 sub-levels and 1 done the bar is a third full; a total of zero gives an empty bar
        // instead of a division by zero.
        fill->SetFillAmount(TotalSubLevels > 0 ? static_cast<float>(currentSublevel) / static_cast<float>(TotalSubLevels) : 0.0f);
    }
}

void Lumo_GamePlay::UpdateScore() { SetText(ScoreText, std::to_string(GameManager::Instance().Score)); }

void Lumo_GamePlay::OverrideRewardsValue(int rewardVal) { SetText(RewardText, std::to_string(rewardVal)); }

void Lumo_GamePlay::GameWin() {
    // The first result wins: a later win or loss is ignored until Revive or a new start clears
    // GameEnded.
    if (GameEnded) return;
    GameEnded = true;
    outcome_ = Outcome::Win;
    SaveData& save = Save();
    GameManager& session = GameManager::Instance();
    if (EnableSublevelSystem) {
        ++currentSublevel;
        save.SubLevel = currentSublevel;
        UpdateSubLevelUI();
    }
    // The prompt appears once per save, at the first win with a saved level of 2 or more. The flag
    // is only set in memory here and reaches storage with the next SaveProgress.
    if (save.Level > 1 && !save.RateShowed) {
        save.RateShowed = true;
        kiln::ShowRatingPrompt();
    }
    ++session.PlayCount;
    if (save.Haptics) kiln::Haptics::Success();
    AdsManager::LevelCompletedEvent(currentLevel);
    SetText(CurrentLevelText, std::to_string(currentLevel));
    SetText(NextLevelText, std::to_string(currentLevel + 1));
    if (Lumo_SFXController* audio = Audio()) audio->PlaySingleSFX(SoundType::LevelComplete);
    winRoutine_ = StartRoutine(GameWinLogic());
}

kiln::Routine Lumo_GamePlay::GameWinLogic() {
    co_await kiln::WaitSeconds(GameWinDelay);
    // The routine is past its wait, so the id is cleared to keep SettlePendingOutcome from
    // stopping it later.
    winRoutine_ = 0;
    SetActive(GameWinDialogue, true);
    SetActive(IsSublevelCompleted() ? SubLevelWinTitleObject : GameWinTitleObject, true);
    // Credited before the count-up starts, because the count-up can raise currentLevel and a
    // level-based reward should use the level just raced.
    CreditWin();
    DistanceUpdate = true;
}

// Pays the win once: the reward, if enabled, plus the score as picked-up coins. With a base amount
// of 10, level 3, the Level condition and a score of 7, the save gains 30 + 7 = 37 coins, and
// credited_ grows by the same 37.
void Lumo_GamePlay::CreditWin() {
    if (winCredited_) return;
    winCredited_ = true;
    if (EnableRewardSystem) CalculateRewards(true);
    SaveData& save = Save();
    const int picked = GameManager::Instance().Score;
    save.Coins += picked;
    credited_ += picked;
    Lumo_SaveSystem::SaveProgress();
}

// Returns true while sub-levels remain and false when the whole level is done, and in the second
// case also resets the count. With a total of 3, counts of 1 and 2 return true, while 3 returns
// false and leaves 0. GameWinLogic calls it ahead of CreditWin, whose save then stores the reset.
bool Lumo_GamePlay::IsSublevelCompleted() {
    // A saved sub-level at or above the total (the total was lowered) counts
    // as the whole level.
    if (currentSublevel < TotalSubLevels) return true;
    Save().SubLevel = 0;
    currentSublevel = 0;
    return false;
}

void Lumo_GamePlay::GameLoose() {
    if (GameEnded) return;
    GameEnded = true;
    outcome_ = Outcome::Loss;
    looseRoutine_ = StartRoutine(GameLooseLogic());
    // The offer depends on a rewarded video being available now; ReviveWithVideo asks again, as
    // that can change while the button is shown.
    if (EnableReviveSystem && AdsManager::IsRewardVideoAvailable()) {
        SetActive(ReviveButton, true);
        reviveRoutine_ = StartRoutine(StartReviveCountdown());
    } else {
        SetActive(ReviveButton, false);
    }
    ++GameManager::Instance().PlayCount;
    if (Save().Haptics) kiln::Haptics::Failure();
    if (Lumo_SFXController* audio = Audio()) audio->PlaySingleSFX(SoundType::LevelFailed);
    AdsManager::LevelFailedEvent(currentLevel);
}

kiln::Routine Lumo_GamePlay::GameLooseLogic() {
    co_await kiln::WaitSeconds(GameLooseDelay);
    looseRoutine_ = 0;
    SetActive(GameLooseDialogue, true);
    CreditLoss();
}

void Lumo_GamePlay::CreditLoss() {
    // Revive does not clear this flag, so a race that is lost again after a revive pays no second
    // loss reward. Only InitializeVariables resets it.
    if (lossRewardPaid_) return;
    lossRewardPaid_ = true;
    if (EnableRewardSystem) CalculateRewards(false);
}

void Lumo_GamePlay::CalculateRewards(bool win) {
    if (win) {
        rewardAmount = GameReward.MultiplierCondition == RewardMultipliers::Level
                           ? GameReward.BaseAmount * currentLevel
                           : GameReward.BaseAmount * GameManager::Instance().Score;
    } else {
        rewardAmount = GameReward.BaseAmount;
    }
    Save().Coins += rewardAmount;
    credited_ += rewardAmount;
    Lumo_SaveSystem::SaveProgress();
    SetText(RewardText, std::to_string(rewardAmount));
    SetActive(RewardPanel, true);
}

// Runs to -1, not 0: with a countdown of 5 the fill drops to 0.8, 0.6, 0.4, 0.2 and 0, and the
// button goes away on the sixth second.
kiln::Routine Lumo_GamePlay::StartReviveCountdown() {
    reviveCounter = ReviveCountdown;
    if (kiln::Image* fill = ReviveFill.get()) fill->SetFillAmount(1.0f);
    while (true) {
        co_await kiln::WaitSeconds(1.0f);
        --reviveCounter;
        if (kiln::Image* fill = ReviveFill.get()) {
            fill->SetFillAmount(ReviveCountdown > 0 ? static_cast<float>(reviveCounter) / static_cast<float>(ReviveCountdown) : 0.0f);
        }
        if (reviveCounter <= -1) {
            SetActive(ReviveButton, false);
            reviveRoutine_ = 0;
            co_return;
        }
    }
}

void Lumo_GamePlay::ReviveWithVideo() {
    // reviving_ blocks a second press while a video is pending, so one loss does not start two
    // videos.
    if (reviving_ || outcome_ != Outcome::Loss || !AdsManager::IsRewardVideoAvailable()) return;
    reviving_ = true;
    ButtonPressedSFX();
    AdsManager::ShowRewardedVideo();
    Vantor::OnRewardedVideoCompleted.Add(*this, [this] {
        Vantor::OnRewardedVideoCompleted.Remove(*this);
        Revive();
    });
}

void Lumo_GamePlay::Revive() {
    reviving_ = false;
    // Only a standing loss can be revived; for another outcome the call just ends the pending
    // state.
    if (outcome_ != Outcome::Loss) return;
    // Both routines are stopped first, otherwise the loss dialogue and its reward could still
    // arrive after the race has gone on.
    if (looseRoutine_) StopRoutine(looseRoutine_);
    if (reviveRoutine_) StopRoutine(reviveRoutine_);
    looseRoutine_ = reviveRoutine_ = 0;
    SetActive(ReviveButton, false);
    SetActive(GameLooseDialogue, false);
    SetActive(RewardPanel, false);
    GameEnded = false;
    outcome_ = Outcome::None;
    // Called last, so the bound function already sees a running race and a new win or loss is
    // accepted again.
    if (OnRevive) OnRevive();
}

void Lumo_GamePlay::OnFrame() {
    if (DistanceUpdate) CountDistanceStep();
}

// One step of the count-up, which speeds up as length grows: at speed 1 the value runs 1, 3, 6,
// 10. With 250 of 300 already covered and a run of 100, it reaches 55, where 305 meets the target.
// The level then rises, the target becomes 600, and the count starts again from 0 up to 100. Since
// the target grows by 300 at each level-up, the restarts come to an end.
void Lumo_GamePlay::CountDistanceStep() {
    GameManager& session = GameManager::Instance();
    SaveData& save = Save();
    const int D = session.distanceCovered;
    if (distanceValue < D) {
        if (save.LastDistanceCovered + distanceValue < save.DistanceToCover) {
            // At least a foot a frame, so the count always ends.
            distanceValue += std::max(1, length * static_cast<int>(DistanceSpeed));
            ++length;
        } else {
            distanceValue = 0;
            save.DistanceToCover += 300;
            save.LastDistanceCovered = 0;
            ++save.Level;
            length = 0;
            Lumo_SaveSystem::SaveProgress();
            UpdateLevels();
            UpdateFillDistance();
        }
        UpdateFillDistance();
        return;
    }
    // The last step may overshoot, so the value is set back to the real distance before it is
    // added to the save. Zeroing the session's distance keeps the same run from being counted
    // again.
    distanceValue = D;
    UpdateFillDistance();
    save.LastDistanceCovered += distanceValue;
    session.distanceCovered = 0;
    Lumo_SaveSystem::SaveProgress();
    world().time().timeScale = LumoSettings::GetPauseTimeScale();
    DistanceUpdate = false;
}

void Lumo_GamePlay::UpdateLevels() {
    // The texts are written ahead of the increment: at level 4 they show 5 and 6, then
    // currentLevel becomes 5.
    SetText(CurrentLevelText, std::to_string(currentLevel + 1));
    SetText(NextLevelText, std::to_string(currentLevel + 2));
    ++currentLevel;
}

void Lumo_GamePlay::UpdateFillDistance() {
    const SaveData& save = Save();
    const int shown = distanceValue + save.LastDistanceCovered;
    if (kiln::Image* fill = DistanceProgressFill.get()) {
        // A target of zero or less shows a full bar rather than dividing by it.
        fill->SetFillAmount(save.DistanceToCover > 0 ? static_cast<float>(shown) / static_cast<float>(save.DistanceToCover) : 1.0f);
    }
    SetText(DistanceProgressText, std::to_string(shown) + " ft / " + std::to_string(save.DistanceToCover) + " ft");
}

bool Lumo_GamePlay::settled() const {
    // Both conditions are needed, as the coins are credited before the count-up ends. GameWinLogic
    // has no wait between CreditWin and raising DistanceUpdate, so a win does not look settled in
    // between.
    if (outcome_ == Outcome::Win) return winCredited_ && !DistanceUpdate;
    if (outcome_ == Outcome::Loss) return lossRewardPaid_;
    return false;
}

const char* Lumo_GamePlay::outcome() const {
    switch (outcome_) {
        case Outcome::Win: return "win";
        case Outcome::Loss: return "loss";
        case Outcome::None: break;
    }
    return "";
}

void Lumo_GamePlay::SettlePendingOutcome() {
    if (outcome_ == Outcome::Win) {
        if (winRoutine_) StopRoutine(winRoutine_);
        winRoutine_ = 0;
        // Read before CreditWin, which sets winCredited_. Afterwards, a win caught in its delay
        // would look counted, since its DistanceUpdate is still false, and the distance would be
        // lost. A repeated call finds the win counted and changes nothing.
        const bool counted = winCredited_ && !DistanceUpdate;
        CreditWin();
        if (!counted) {
            DistanceUpdate = true;
            // The count-up runs to its end now; each pass moves at least a foot.
            while (DistanceUpdate) CountDistanceStep();
        }
    } else if (outcome_ == Outcome::Loss) {
        if (looseRoutine_) StopRoutine(looseRoutine_);
        looseRoutine_ = 0;
        CreditLoss();
    }
}

void Lumo_GamePlay::StopLevelSequences() {
    StopAllRoutines();
    counterRoutine_ = reviveRoutine_ = winRoutine_ = looseRoutine_ = 0;
    DistanceUpdate = false;
    distanceValue = 0;
    length = 1;
    paused_ = false;
    // A video that completes after the panel is hidden must not revive a race that is already
    // closed.
    Vantor::OnRewardedVideoCompleted.Remove(*this);
    reviving_ = false;
}

void Lumo_GamePlay::PauseGame() {
    if (paused_ || leaving_) return;
    paused_ = true;
    AdsManager::ShowPlacementAds(PlacementNames::PauseScreen);
    ButtonPressedSFX();
    SetActive(PauseDialogue, true);
    if (Lumo_SFXController* audio = Audio()) audio->PauseMusicLoop();
    world().time().timeScale = LumoSettings::GetPauseTimeScale();
}

void Lumo_GamePlay::ResumeGame() {
    // Once leaving_ is set, resuming is refused, so the time scale and music stay as they are
    // while the scene loads.
    if (!paused_ || leaving_) return;
    paused_ = false;
    world().time().timeScale = LumoSettings::GetDefaultTimeScale();
    ButtonPressedSFX();
    SetActive(PauseDialogue, false);
    if (Lumo_SFXController* audio = Audio()) audio->ResumMusicLoop();
}

void Lumo_GamePlay::LoadMainMenu() {
    if (leaving_) return;
    // Set at once so that a second press, here or on restart, does not settle and load again.
    // Progress is settled before the load is requested, while this component and its session
    // values still exist.
    leaving_ = true;
    ButtonPressedSFX();
    SettlePendingOutcome();
    // Leaving loads the active scene again, just as ReloadGame does; only the PlayOnOpen flag set
    // there tells the two apart. Without a live FadeSystem the scene is loaded directly.
    const std::string scene = world().activeScene();
    if (FadeSystem::Instance && !FadeSystem::Instance->destroyed()) {
        FadeSystem::Instance->LoadScene(scene);
    } else {
        world().LoadScene(scene);
    }
    if (AdTimer::AllowsAd()) {
        AdsManager::ShowPlacementAds(PlacementNames::LevelComplete);
        kiln::LogInfo("SHOWING AD");
    }
}

void Lumo_GamePlay::ReloadGame() {
    if (leaving_) return;
    leaving_ = true;
    ButtonPressedSFX();
    SettlePendingOutcome();
    // The race itself lives in the scene: a restart reloads it and goes
    // straight back to the race panel.
    Lumo_MainMenu::PlayOnOpen = true;
    const std::string scene = world().activeScene();
    if (FadeSystem::Instance && !FadeSystem::Instance->destroyed()) {
        FadeSystem::Instance->LoadScene(scene);
    } else {
        world().LoadScene(scene);
    }
}

void Lumo_GamePlay::ButtonPressedSFX() {
    if (Lumo_SFXController* audio = Audio()) audio->PlaySingleSFX(SoundType::ButtonPressed);
}
