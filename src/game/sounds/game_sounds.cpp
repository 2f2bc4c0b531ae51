/*
 * Hands out one shared clip for each sound. The accessors generated by the macro keep their clip
 * in a static that Shipped fills on the first call, from built-in samples or by synthesis. All()
 * collects the same clips, so both ways lead to the same objects.
 */
#include "game/sounds/game_sounds.h"

#include "game/baked/baked_assets.h"
#include "game/sounds/game_sound_synth.h"

namespace GameSounds {
namespace {

// The clip the build made, played straight from the program's data; only a
// build without it synthesizes the sound here.
std::shared_ptr<kiln::AudioClip> Shipped(const char* name) {
    // An empty span means there is no built-in sound of this name. The same name then selects the
    // recipe, and one unknown there too gives null.
    const std::span<const int16_t> samples = baked::Sound(name);
    if (!samples.empty()) return kiln::AudioClip::FromStaticStereo(name, samples);
    return SynthesizeGameSound(name);
}

}  // namespace

#define SG_SHIPPED_SOUND(Function, Name)                                    \
    std::shared_ptr<kiln::AudioClip> Function() {                          \
        static const std::shared_ptr<kiln::AudioClip> clip = Shipped(Name); \
        return clip;                                                       \
    }

SG_SHIPPED_SOUND(ButtonPress, "ButtonPress")
SG_SHIPPED_SOUND(CoinPick, "CoinPick")
SG_SHIPPED_SOUND(Splash, "SplashScreen")
SG_SHIPPED_SOUND(LevelComplete, "LevelComplete")
SG_SHIPPED_SOUND(LevelFailed, "LevelFailed")
SG_SHIPPED_SOUND(VirtualItemPurchase, "VirtualItemPurchase")
SG_SHIPPED_SOUND(CurrencyItemPurchase, "CurrencyItemPurchase")
SG_SHIPPED_SOUND(CountDown, "CountDown")
SG_SHIPPED_SOUND(MenusMusic, "MenusMusic")
SG_SHIPPED_SOUND(GamePlayMusic, "GamePlayMusic")

#undef SG_SHIPPED_SOUND

const Clips& All() {
    // Filled by position: the order must match the members of Clips. They share one type, so the
    // compiler would accept a swapped pair.
    static const Clips clips{ButtonPress(),         CoinPick(),  Splash(),     LevelComplete(), LevelFailed(),
                             VirtualItemPurchase(), CurrencyItemPurchase(), CountDown(), MenusMusic(), GamePlayMusic()};
    return clips;
}

}  // namespace GameSounds
