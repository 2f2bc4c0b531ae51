#pragma once
#include <memory>

#include "audio/audio_clip.h"
#include "audio/audio_mixer.h"
#include "audio/audio_source.h"
#include "core/component.h"
#include "framework/callback_list.h"
#include "framework/lumo_enums.h"

// The game's single audio controller: one source for the music loops, one for
// the effects, both routed through the mixer whose "MusicVolume" and
// "SFXVolume" carry the saved volumes. Lives for the whole run.
class Lumo_SFXController : public kiln::Component {
public:
    enum class FadeType : int { In = 0, Out = 1 };

    // The live controller; null when there is none.
    static inline Lumo_SFXController* Instance = nullptr;

    // Seconds parameter of each half of a music switch.
    float SoundFadeDuration = 0.5f;
    std::shared_ptr<kiln::AudioClip> SplashScreen;
    std::shared_ptr<kiln::AudioClip> MenusMusic;
    std::shared_ptr<kiln::AudioClip> GamePlayMusic;
    // Music-source volume set when the menu loop starts.
    float MenusMusicVolume = 0.0f;
    // Music-source volume that every fade moves toward.
    float GamePlayVolume = 0.0f;
    std::shared_ptr<kiln::AudioClip> LevelComplete;
    std::shared_ptr<kiln::AudioClip> LevelFailed;
    std::shared_ptr<kiln::AudioClip> CountDown;
    std::shared_ptr<kiln::AudioClip> ButtonPress;
    std::shared_ptr<kiln::AudioClip> VirtualItemPurchase;
    std::shared_ptr<kiln::AudioClip> CurrencyItemPurchase;
    std::shared_ptr<kiln::AudioClip> CoinPick;
    kiln::Weak<kiln::AudioSource> BGAudioSource;
    kiln::Weak<kiln::AudioSource> SFXAudioSource;
    std::shared_ptr<kiln::AudioMixer> SoundMixer;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroyed() override;
    ~Lumo_SFXController() override;

    // Puts the effect's clip on the effects source and starts it, cutting off
    // the effect before it.
    void PlaySingleSFX(Ostrel::Lumo::SoundType audioType);
    void PlayMusicLoop(Ostrel::Lumo::SoundType audioType);
    void CrossFadeMusicLoop(Ostrel::Lumo::SoundType audioType);
    // The fade sequence, in real time. Start it on this controller:
    // StartRoutine(FadeSwitchAudio(...)).
    kiln::Routine FadeSwitchAudio(float timer, FadeType fadeType, std::shared_ptr<kiln::AudioClip> audio);
    void PauseMusicLoop();
    void ResumMusicLoop();
    void StopMusicLoop();
    void SetMusicVolume(float volume);
    void SetSFXVolume(float volume);
    void LoadDefaultVolumes();

    // Whether the menu loop has been started and must not be restarted.
    bool initialized() const { return Initialized; }

private:
    void OnGameInitializedStep();

    bool Initialized = false;
    CallbackList::Handle initHandle_ = 0;
};
