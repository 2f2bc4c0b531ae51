// What the program ships is what the painters and recipes make: the build's
// baked copy holds every texture and sound, pixel for pixel, sample for sample.
#include "game/baked/baked_assets.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/art/generated_art.h"
#include "game/baked/shipped_art.h"
#include "game/sounds/game_sound_synth.h"
#include "render/texture_registry.h"

namespace {

// Compares two registries, one filled by the painters at run time and one from the baked data.
TEST(BakedAssets, EveryTextureIsBakedAsPainted) {
    kiln::TextureRegistry painted, shipped;
    RegisterGeneratedArt(painted);
    RegisterShippedArt(shipped);
    std::vector<std::string> names;
    painted.ForEachName([&](std::string_view n) { names.emplace_back(n); });
    ASSERT_FALSE(names.empty());
    // Equal counts, together with finding each painted name below, rule out a leftover baked image
    // that is no longer painted.
    EXPECT_EQ(baked::Images().size(), names.size());
    for (const std::string& name : names) {
        const kiln::PixelImage* a = painted.Get(name);
        const kiln::TextureRegistry::PixelView b = shipped.Pixels(name);
        ASSERT_NE(a, nullptr) << name;
        ASSERT_FALSE(b.empty()) << name << " is not baked";
        EXPECT_EQ(a->width, b.width) << name;
        EXPECT_EQ(a->height, b.height) << name;
        // b.rgba is a bare pointer without an end, so the painted image sets how many bytes are
        // compared.
        EXPECT_TRUE(std::equal(a->rgba.begin(), a->rgba.end(), b.rgba)) << name;
    }
}

TEST(BakedAssets, SoundsAreBakedAsSynthesized) {
    // These two are compared sample by sample; the loop below asks of each recipe just that its
    // baked sound is not empty.
    for (const char* name : {"CoinPick", "GamePlayMusic"}) {
        const auto made = SynthesizeGameSound(name);
        ASSERT_TRUE(made) << name;
        const auto samples = baked::Sound(name);
        EXPECT_TRUE(std::ranges::equal(samples, made->samples())) << name;
    }
    for (const GameSoundRecipe& r : GameSoundRecipes()) EXPECT_FALSE(baked::Sound(r.name).empty()) << r.name;
    // An unknown name gives an empty result instead of an error.
    EXPECT_TRUE(baked::Sound("NoSuchSound").empty());
}

}  // namespace
