#include "game/sounds/audio_controller_template.h"

#include <memory>

#include "audio/audio_mixer.h"
#include "audio/audio_source.h"
#include "framework/lumo_sfx_controller.h"
#include "game/sounds/game_sounds.h"

namespace {

constexpr float kMusicVolume = 0.5f;

kiln::Entity& BuildAudioController(kiln::World& world) {
    auto& root = world.Create("Lumo_SFXController");
    auto mixer = std::make_shared<kiln::AudioMixer>("SoundMixer");

    auto& music = world.Create("Music", &root.transform()).Add<kiln::AudioSource>();
    music.loop = true;
    music.outputGroup = mixer->AddGroup("Music", "MusicVolume");
    auto& effects = world.Create("Effects", &root.transform()).Add<kiln::AudioSource>();
    effects.outputGroup = mixer->AddGroup("SFX", "SFXVolume");

    auto& c = root.Add<Lumo_SFXController>();
    c.SoundMixer = mixer;
    c.BGAudioSource = music.weak<kiln::AudioSource>();
    c.SFXAudioSource = effects.weak<kiln::AudioSource>();
    c.MenusMusicVolume = kMusicVolume;
    c.GamePlayVolume = kMusicVolume;
    c.SplashScreen = GameSounds::Splash();
    c.MenusMusic = GameSounds::MenusMusic();
    c.GamePlayMusic = GameSounds::GamePlayMusic();
    c.LevelComplete = GameSounds::LevelComplete();
    c.LevelFailed = GameSounds::LevelFailed();
    c.CountDown = GameSounds::CountDown();
    c.ButtonPress = GameSounds::ButtonPress();
    c.VirtualItemPurchase = GameSounds::VirtualItemPurchase();
    c.CurrencyItemPurchase = GameSounds::CurrencyItemPurchase();
    c.CoinPick = GameSounds::CoinPick();
    return root;
}

}  // namespace

kiln::Entity& SpawnAudioController(kiln::World& world) { return world.Spawn(BuildAudioController); }
