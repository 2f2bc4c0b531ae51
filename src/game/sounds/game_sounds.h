#pragma once
#include <memory>

#include "audio/audio_clip.h"

// The game's own sounds: synthesized by the build, built into the program
// and played from there without a copy.
namespace GameSounds {

std::shared_ptr<kiln::AudioClip> ButtonPress();
std::shared_ptr<kiln::AudioClip> CoinPick();
// The splash screen's jingle.
std::shared_ptr<kiln::AudioClip> Splash();
std::shared_ptr<kiln::AudioClip> LevelComplete();
std::shared_ptr<kiln::AudioClip> LevelFailed();
// A character bought with coins.
std::shared_ptr<kiln::AudioClip> VirtualItemPurchase();
// A racer upgrade bought.
std::shared_ptr<kiln::AudioClip> CurrencyItemPurchase();
// One beep of the start counter.
std::shared_ptr<kiln::AudioClip> CountDown();
// Seamless loops: four bars each.
std::shared_ptr<kiln::AudioClip> MenusMusic();
std::shared_ptr<kiln::AudioClip> GamePlayMusic();

struct Clips {
    std::shared_ptr<kiln::AudioClip> ButtonPress, CoinPick, Splash, LevelComplete, LevelFailed,
        VirtualItemPurchase, CurrencyItemPurchase, CountDown, MenusMusic, GamePlayMusic;
};
// Every sound above.
const Clips& All();

}  // namespace GameSounds
