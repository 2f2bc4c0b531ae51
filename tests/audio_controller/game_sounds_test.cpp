/*
 * Checks the game's sounds from two sides. A table pairs clip factories with a length range, and
 * one parameterised test calls the factory twice and measures length and peak. A separate test
 * spawns the audio controller in a world and plays a loop and an effect through it, with the saved
 * music volume at zero. That test replaces global save data and manager state, and puts them back
 * after the world has gone.
 */
#include "game/sounds/game_sounds.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "core/world.h"
#include "framework/game_manager.h"
#include "framework/lumo_sfx_controller.h"
#include "framework/save_data.h"
#include "game/sounds/audio_controller_template.h"
#include "storage/data_folder.h"

namespace {

struct SoundCase {
    const char* name;
    // Holds the factory and not a clip, so the sound is made when the test runs and a second call
    // can be compared with the first.
    std::function<std::shared_ptr<kiln::AudioClip>()> make;
    double minSeconds, maxSeconds;
};
void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.name; }

class GameSound : public ::testing::TestWithParam<SoundCase> {};

TEST_P(GameSound, IsAudibleAndOfAFittingLength) {
    const SoundCase& c = GetParam();
    auto clip = c.make();
    ASSERT_TRUE(clip);
    // Compares pointers: the second call must hand back the same clip, not an equal one.
    EXPECT_EQ(clip, c.make()) << "made once";
    EXPECT_GE(clip->length(), c.minSeconds);
    EXPECT_LE(clip->length(), c.maxSeconds);
    int peak = 0;
    // Widening to int first lets -32768 become 32768, which then fails the upper bound just as
    // 32767 does.
    for (int16_t s : clip->samples()) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 8000);
    EXPECT_LT(peak, 32767) << "no clipping";
}

// Effects get a loose range, while the two music loops must match their length to within a
// millisecond.
INSTANTIATE_TEST_SUITE_P(
    All, GameSound,
    ::testing::Values(SoundCase{"ButtonPress", GameSounds::ButtonPress, 0.03, 0.2},
                      SoundCase{"CoinPick", GameSounds::CoinPick, 0.1, 0.6},
                      SoundCase{"Splash", GameSounds::Splash, 0.5, 3.0},
                      SoundCase{"LevelComplete", GameSounds::LevelComplete, 0.5, 3.0},
                      SoundCase{"LevelFailed", GameSounds::LevelFailed, 0.5, 3.0},
                      SoundCase{"VirtualItemPurchase", GameSounds::VirtualItemPurchase, 0.2, 1.5},
                      SoundCase{"CurrencyItemPurchase", GameSounds::CurrencyItemPurchase, 0.2, 1.5},
                      SoundCase{"CountDown", GameSounds::CountDown, 0.1, 0.6},
                      SoundCase{"MenusMusic", GameSounds::MenusMusic, 9.6 - 1e-3, 9.6 + 1e-3},
                      SoundCase{"GamePlayMusic", GameSounds::GamePlayMusic, 7.5 - 1e-3, 7.5 + 1e-3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AudioControllerTemplate, PlaysTheMenuLoopThroughTheMusicGroup) {
    const auto dir = std::filesystem::temp_directory_path() / "sg_sfx_template";
    std::filesystem::create_directories(dir);
    kiln::SetPersistentDataPath(dir.string());
    GameManager::ResetForTests();
    SaveData::Instance = std::make_shared<SaveData>();
    SaveData::Instance->MusicVolume = 0.0f;
    {
        // The inner block destroys the world and its controller before the save data and the
        // manager are reset below.
        kiln::World world;
        SpawnAudioController(world);
        // The second spawn is deliberate: one controller must be left after the step.
        SpawnAudioController(world);
        world.Step(0.02);
        Lumo_SFXController* c = Lumo_SFXController::Instance;
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(world.FindAll<Lumo_SFXController>().size(), 1u);
        c->PlayMusicLoop(Ostrel::Lumo::SoundType::MenusMusic);
        EXPECT_TRUE(c->BGAudioSource->isPlaying());
        EXPECT_FLOAT_EQ(c->BGAudioSource->effectiveVolume(), 0.0f) << "the saved music volume is 0";
        c->PlaySingleSFX(Ostrel::Lumo::SoundType::CoinPick);
        // Full volume here shows that the zero music volume does not leak into the effects group.
        EXPECT_FLOAT_EQ(c->SFXAudioSource->effectiveVolume(), 1.0f);
    }
    SaveData::Instance.reset();
    GameManager::ResetForTests();
    kiln::SetPersistentDataPath("");
    std::filesystem::remove_all(dir);
}

}  // namespace
