#pragma once
#include <memory>
#include <span>
#include <string_view>

#include "audio/audio_clip.h"

// How each of the game's sounds is synthesized. The build runs these once
// and builds the results into the program (see game/baked); the game itself
// only synthesizes a sound that is missing there.
struct GameSoundRecipe {
    const char* name;  // the clip's name
    std::shared_ptr<kiln::AudioClip> (*make)();
};
std::span<const GameSoundRecipe> GameSoundRecipes();
// Null for a name that has no recipe.
std::shared_ptr<kiln::AudioClip> SynthesizeGameSound(std::string_view name);
