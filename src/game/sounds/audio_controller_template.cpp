/*
 * Builds the entity tree that plays the game's sounds: a root with the controller and two child
 * sources, each sent to its own group of one mixer. SpawnAudioController fetches the clip set
 * first and passes it to the builder through World::Spawn. The builder then only wires the parts
 * together.
 */
#include "game/sounds/audio_controller_template.h"

#include <memory>

#include "audio/audio_mixer.h"
#include "audio/audio_source.h"
#include "framework/lumo_sfx_controller.h"
#include "game/sounds/game_sounds.h"

namespace {

constexpr float kMusicVolume = 0.5f;

kiln::Entity& BuildAudioController(kiln::World& world, const GameSounds::Clips& clips) {
    auto& root = world.Create("Lumo_SFXController");
    auto mixer = std::make_shared<kiln::AudioMixer>("SoundMixer");

    auto& music = world.Create("Music", &root.transform()).Add<kiln::AudioSource>();
    music.loop = true;
    music.outputGroup = mixer->AddGroup("Music", "MusicVolume");
    auto& effects = world.Create("Effects", &root.transform()).Add<kiln::AudioSource>();
    effects.outputGroup = mixer->AddGroup("SFX", "SFXVolume");

    auto& c = root.Add<Lumo_SFXController>();
    // The local pointer ends with this function; the controller's copy keeps the mixer alive.
    c.SoundMixer = mixer;
    c.BGAudioSource = music.weak<kiln::AudioSource>();
    c.SFXAudioSource = effects.weak<kiln::AudioSource>();
    c.MenusMusicVolume = kMusicVolume;
    c.GamePlayVolume = kMusicVolume;
    c.SplashScreen = clips.Splash;
    c.MenusMusic = clips.MenusMusic;
    c.GamePlayMusic = clips.GamePlayMusic;
    c.LevelComplete = clips.LevelComplete;
    c.LevelFailed = clips.LevelFailed;
    c.CountDown = clips.CountDown;
    c.ButtonPress = clips.ButtonPress;
    c.VirtualItemPurchase = clips.VirtualItemPurchase;
    c.CurrencyItemPurchase = clips.CurrencyItemPurchase;
    c.CoinPick = clips.CoinPick;
    return root;
}

}  // namespace

kiln::Entity& SpawnAudioController(kiln::World& world) {
    const GameSounds::Clips& clips = GameSounds::All();
    // Capturing by reference holds however late the builder runs, since All() returns a
    // function-local static.
    return world.Spawn([&clips](kiln::World& w) -> kiln::Entity& { return BuildAudioController(w, clips); });
}
