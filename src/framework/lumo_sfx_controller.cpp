/*
 * Plays sound effects and music loops through two audio sources and passes the saved volumes to
 * the mixer. The first live component claims Instance, then subscribes for the volumes before it
 * starts game initialization. Music changes either at once in PlayMusicLoop or through two chained
 * routines, a fade-out half that swaps the clip and a fade-in half. The Initialized flag links
 * these paths: PlayMusicLoop sets it for the menu loop, while StopMusicLoop and a cross-fade to
 * gameplay clear it.
 */
#include "framework/lumo_sfx_controller.h"

#include <algorithm>

#include "core/entity.h"
#include "core/world.h"
#include "framework/game_manager.h"
#include "framework/save_data.h"

using Ostrel::Lumo::SoundType;

// A second controller destroys its own entity and leaves Instance untouched. An Instance already
// marked destroyed is replaced by this one.
void Lumo_SFXController::OnCreate() {
    if (Instance && Instance != this && !Instance->destroyed()) {
        world().Destroy(entity());
        return;
    }
    Instance = this;
    world().KeepAcrossScenes(entity());
}

void Lumo_SFXController::OnFirstFrame() {
    GameManager& game = GameManager::Instance();
    // The step may outlive this controller in the list: it checks first.
    initHandle_ = game.OnGameInitialized.Add([self = weak<Lumo_SFXController>()] {
        if (Lumo_SFXController* c = self.get(); c && !c->destroyed()) c->OnGameInitializedStep();
    });
    // Comes after Add, so the step is already listed and initHandle_ already stored if the list
    // fires inside this call.
    game.InitializeGame();
}

void Lumo_SFXController::OnGameInitializedStep() {
    LoadDefaultVolumes();
    GameManager::Instance().OnGameInitialized.Remove(initHandle_);
}

// The comparison keeps a duplicate's teardown from clearing the pointer to the live controller;
// the destructor repeats it for the same reason.
void Lumo_SFXController::OnDestroyed() {
    if (Instance == this) Instance = nullptr;
}

Lumo_SFXController::~Lumo_SFXController() {
    if (Instance == this) Instance = nullptr;
}

void Lumo_SFXController::PlaySingleSFX(SoundType audioType) {
    kiln::AudioSource* sfx = SFXAudioSource.get();
    if (!sfx) return;
    switch (audioType) {
        case SoundType::GameSplash: sfx->SetClip(SplashScreen); break;
        case SoundType::LevelComplete: sfx->SetClip(LevelComplete); break;
        case SoundType::LevelFailed: sfx->SetClip(LevelFailed); break;
        case SoundType::ButtonPressed: sfx->SetClip(ButtonPress); break;
        case SoundType::CountDown: sfx->SetClip(CountDown); break;
        case SoundType::VirtualItemPurchased: sfx->SetClip(VirtualItemPurchase); break;
        case SoundType::CurrencyItemPurchase: sfx->SetClip(CurrencyItemPurchase); break;
        case SoundType::CoinPick: sfx->SetClip(CoinPick); break;
        // The music types have no effect clip: the source replays what it holds.
        case SoundType::MenusMusic:
        case SoundType::GamePlayMusic: break;
    }
    sfx->Play();
}

void Lumo_SFXController::PlayMusicLoop(SoundType audioType) {
    kiln::AudioSource* bg = BGAudioSource.get();
    if (!bg) return;
    if (audioType == SoundType::GamePlayMusic) {
        bg->SetClip(GamePlayMusic);
        bg->Play();
    } else if (audioType == SoundType::MenusMusic) {
        // Coming back to a menu that already plays its loop must not restart it.
        if (Initialized) return;
        // Set after the source was found, so a call made without a source does not block a later
        // start.
        Initialized = true;
        bg->volume = MenusMusicVolume;
        bg->SetClip(MenusMusic);
        bg->Play();
    }
}

void Lumo_SFXController::CrossFadeMusicLoop(SoundType audioType) {
    std::shared_ptr<kiln::AudioClip> target;
    if (audioType == SoundType::GamePlayMusic) {
        // Lets the next PlayMusicLoop(MenusMusic) start the menu loop again after gameplay.
        Initialized = false;
        target = GamePlayMusic;
    } else if (audioType == SoundType::MenusMusic) {
        target = MenusMusic;
    }
    StartRoutine(FadeSwitchAudio(SoundFadeDuration, FadeType::Out, std::move(target)));
}

// Moves the volume in a straight line from 1 (Out) or 0 (In) to GamePlayVolume. With
// GamePlayVolume 0.2, the midpoint i = 0.5 gives 0.6 on the way out and 0.1 on the way in. The
// timer must be above 0, because step divides by it.
kiln::Routine Lumo_SFXController::FadeSwitchAudio(float timer, FadeType fadeType,
                                                  std::shared_ptr<kiln::AudioClip> audio) {
    const float start = fadeType == FadeType::Out ? 1.0f : 0.0f;
    const float step = 1.0f / timer;
    float i = 0.0f;
    do {
        // Real time: a fade while the game is paused (time scale 0.01) runs at
        // full speed. Each pass waits as long as it advances, so a half lasts
        // about max(timer, 1) seconds.
        const float frame = world().time().unscaledDeltaTime;
        i += step * frame;
        // The source is looked up on each pass because it is held weakly and may vanish during a
        // wait. The min stops the last pass, where i exceeds 1, from overshooting the target.
        if (kiln::AudioSource* bg = BGAudioSource.get()) bg->volume = start + (GamePlayVolume - start) * std::min(i, 1.0f);
        co_await kiln::WaitRealSeconds(step * frame);
    } while (i <= 1.0f);
    if (fadeType == FadeType::Out) {
        if (kiln::AudioSource* bg = BGAudioSource.get()) {
            bg->SetClip(audio);
            bg->Play();
        }
        // The In half uses SoundFadeDuration, whatever timer the Out half was given, and ends the
        // chain because it skips this block.
        StartRoutine(FadeSwitchAudio(SoundFadeDuration, FadeType::In, audio));
    }
}

// Leaves Initialized alone, so a paused menu loop still counts as started.
void Lumo_SFXController::PauseMusicLoop() {
    if (kiln::AudioSource* bg = BGAudioSource.get()) bg->Pause();
}

void Lumo_SFXController::ResumMusicLoop() {
    if (kiln::AudioSource* bg = BGAudioSource.get()) bg->Resume();
}

void Lumo_SFXController::StopMusicLoop() {
    Initialized = false;
    if (kiln::AudioSource* bg = BGAudioSource.get()) bg->Stop();
}

void Lumo_SFXController::SetMusicVolume(float volume) {
    if (SoundMixer) SoundMixer->SetFloat("MusicVolume", volume);
}

void Lumo_SFXController::SetSFXVolume(float volume) {
    if (SoundMixer) SoundMixer->SetFloat("SFXVolume", volume);
}

void Lumo_SFXController::LoadDefaultVolumes() {
    const auto& save = SaveData::Instance;
    // With no save record the mixer keeps its current levels.
    if (!save) return;
    SetMusicVolume(save->MusicVolume);
    SetSFXVolume(save->SFXVolume);
}
