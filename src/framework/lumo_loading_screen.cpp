/*
 * Runs the wait between two scenes as two routines joined by a per-frame fill. LoadSequence puts
 * the running load in Async; until then OnFrame does nothing. OnFrame then eases the fill towards
 * the load's progress and on to full, and near the end starts ActivationSequence, which lets the
 * held scene in. A target that cannot be loaded leaves Async empty and goes out through
 * LeaveForFallback.
 */
#include "framework/lumo_loading_screen.h"

#include <algorithm>
#include <string_view>

#include "core/entity.h"
#include "core/world.h"
#include "device/log.h"
#include "framework/ads_manager.h"
#include "framework/fade_system.h"
#include "framework/game_manager.h"
#include "framework/lumo_sfx_controller.h"
#include "ui/image.h"

using Ostrel::Lumo::Scenes;

namespace {

void SetActive(const kiln::Weak<kiln::Entity>& e, bool on) {
    if (kiln::Entity* x = e.get()) x->SetActive(on);
}

// A fade that is already destroyed counts as none, so callers change scene without it.
FadeSystem* LiveFade() {
    FadeSystem* fade = FadeSystem::Instance;
    return fade && !fade->destroyed() ? fade : nullptr;
}

// The member name, or the bare value for one that names no member.
std::string SceneLabel(Scenes scene) {
    const std::string_view name = EnumName(scene);
    if (!name.empty()) return std::string(name);
    return "Scenes(" + std::to_string(static_cast<int>(scene)) + ")";
}

}  // namespace

// The live image wins over fill_, so OnFrame continues from what is really on screen; fill_ only
// steps in when the image is gone.
float Lumo_LoadingScreen::fill() const {
    const kiln::Image* image = LoadingBarFill.get();
    return image ? image->fillAmount() : fill_;
}

void Lumo_LoadingScreen::SetFill(float amount) {
    fill_ = std::clamp(amount, 0.0f, 1.0f);
    if (kiln::Image* image = LoadingBarFill.get()) image->SetFillAmount(fill_);
}

void Lumo_LoadingScreen::OnFirstFrame() {
    AdsManager::ShowPlacementAds(Ostrel::Shared::PlacementNames::LoadingScreen);
    AdsManager::ShowCrosspromoNativeAd();
    SetupDisplay();
    StartRoutine(LoadSequence());
}

void Lumo_LoadingScreen::SetupDisplay() {
    SetActive(LoadingBar, false);
    SetActive(LoadingIcon, false);
    SetFill(0.0f);
    SetActive(LoadingType == LoadingTypes::Icon ? LoadingIcon : LoadingBar, true);
}

kiln::Routine Lumo_LoadingScreen::LoadSequence() {
    co_await kiln::WaitSeconds(DelayTime);
    // Read after the delay, so a target set while waiting still counts.
    const Scenes next = GameManager::Instance().NextSceneToLoad;
    const std::string_view name = EnumName(next);
    // A held load of a scene that does not exist would never finish.
    if (name.empty() || !world().HasScene(name)) {
        LeaveForFallback(next);
        co_return;
    }
    Async = world().LoadSceneAsync(name);
    // Set in the same step that starts the load, before the routine gives up control; only
    // ActivationSequence turns it back on.
    Async->allowActivation = false;
}

void Lumo_LoadingScreen::LeaveForFallback(Scenes scene) {
    kiln::LogError("Lumo: the loading screen cannot load \"" + SceneLabel(scene) + "\": no such scene; going on to " +
                   kFallbackScene);
    // ActivationSequence does not run on this path, so the ads are taken down here.
    AdsManager::HideCrosspromoNativeAd();
    AdsManager::HideBanner();
    if (FadeSystem* fade = LiveFade()) {
        fade->LoadScene(kFallbackScene);
    } else {
        world().LoadScene(kFallbackScene);
    }
}

void Lumo_LoadingScreen::OnFrame() {
    if (!Async || Async->isDone) return;
    const float dt = world().time().deltaTime;
    const float p = Async->progress;
    const float f = fill();
    if (f < 0.8f) {
        // Covers a share dt of the gap each frame: fill 0.5, progress 0.9 and dt 0.02 give 0.508.
        // The cap at 1 keeps a long frame from overshooting the progress.
        SetFill(f + (p - f) * std::min(dt, 1.0f));
        return;
    }
    if (f == 1.0f) return;
    // From 0.8 on the goal is full rather than the progress: at dt 0.02 a tenth of the gap closes,
    // 0.8 to 0.82, and a frame of 0.2 seconds or more fills the bar at once.
    SetFill(f + (1.0f - f) * std::min(5.0f * dt, 1.0f));
    if (fill() >= 0.98f && p >= 0.9f && !LevelLoadComplete) {
        // Set before the routine starts, because later frames can meet the same condition and
        // would start it again.
        LevelLoadComplete = true;
        StartRoutine(ActivationSequence());
    }
}

kiln::Routine Lumo_LoadingScreen::ActivationSequence() {
    GameManager& session = GameManager::Instance();
    if (session.NextSceneToLoad == Scenes::GamePlay && session.IsSFXControllerAvailable()) {
        // Clears the menu loop's flag and fades over to the race music.
        Lumo_SFXController::Instance->CrossFadeMusicLoop(Ostrel::Lumo::SoundType::GamePlayMusic);
    }
    AdsManager::HideCrosspromoNativeAd();
    AdsManager::HideBanner();
    if (FadeSystem* fade = LiveFade()) fade->LoadScene(std::string());
    co_await kiln::WaitSeconds(1.0f);
    if (Async) Async->allowActivation = true;
}
