/*
 * Subscribes to game initialization before triggering it; the callback then starts the timed
 * routine that leaves the scene.
 */
#include "framework/lumo_splash_screen.h"

#include "framework/fade_system.h"
#include "framework/game_manager.h"
#include "framework/lumo_sfx_controller.h"
#include "framework/shared_utils.h"

void Lumo_SplashScreen::OnFirstFrame() {
    GameManager& session = GameManager::Instance();
    subscription_ = session.OnGameInitialized.Add([this] { InitializeStep(); });
    session.InitializeGame();
    // The availability test guards the use of Instance.
    if (session.IsSFXControllerAvailable()) Lumo_SFXController::Instance->PlaySingleSFX(Ostrel::Lumo::SoundType::GameSplash);
}

void Lumo_SplashScreen::InitializeStep() {
    StartRoutine(SplashSequence());
    // Drops the subscription so that a later initialization cannot start a second sequence.
    GameManager::Instance().OnGameInitialized.Remove(subscription_);
}

kiln::Routine Lumo_SplashScreen::SplashSequence() {
    co_await kiln::WaitSeconds(WaitTime);
    if (FadeSystem::Instance && !FadeSystem::Instance->destroyed()) {
        FadeSystem::Instance->LoadScene("GamePlay");
    } else {
        // The splash scene stays up in this case, and the line is written only while EnableLogs is
        // on.
        Ostrel::Shared::SharedUtils::ShowError_Lumo("No fade system: cannot leave the splash screen");
    }
}
