/*
 * Drives the sound controller frame by frame in a small world and checks what reaches its two
 * audio sources and the mixer. The fixture puts known volumes into the global save data, builds a
 * controller with silent clips and steps once, so a test starts with the volumes loaded. The tests
 * then call the controller, run the world at a fixed step and read clip, volume and position back
 * from the sources. Cross-fades are also run from a table of timers and time scales. Because the
 * save data and the game manager are global, set-up must fill them before the first step.
 */
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/audio_source.h"
#include "core/world.h"
#include "framework/game_manager.h"
#include "framework/lumo_sfx_controller.h"
#include "framework/save_data.h"
#include "storage/data_folder.h"
#include "storage/preference_store.h"

namespace {

using kiln::AudioClip;
using kiln::AudioSource;
using Ostrel::Lumo::SoundType;
using FadeType = Lumo_SFXController::FadeType;

// Fifty steps make one second, so Run(1.0) should leave a playing source at 1.0 within the 1e-3
// tolerance used below.
constexpr double kFrame = 1.0 / 50.0;

// The vector is zero-filled, so the clip is silence; the tests need just its length and identity.
// The sample count is cut down to a whole number.
std::shared_ptr<AudioClip> Clip(const std::string& name, double seconds) {
    return AudioClip::FromMono(name, std::vector<float>(static_cast<size_t>(seconds * AudioClip::kSampleRate)));
}

// One controller as the scene sets it up: a music source (looping) and an
// effects source on child objects, routed through the two mixer groups.
class SfxControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("sg_sfx_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A parameterised test has a slash in its name, which makes nested folders, so the plural
        // form that creates parents is needed.
        std::filesystem::create_directories(dir_);
        kiln::SetPersistentDataPath(dir_.string());
        GameManager::ResetForTests();
        SaveData::Instance = std::make_shared<SaveData>();
        // The two volumes differ from each other and from 1, so a swapped or unloaded value shows
        // up in the mixer.
        SaveData::Instance->MusicVolume = 0.25f;
        SaveData::Instance->SFXVolume = 0.75f;
        controller = &Build("Lumo_SFXController");
        world.Step(kFrame);  // first frame: volumes loaded
    }
    void TearDown() override {
        SaveData::Instance.reset();
        GameManager::ResetForTests();
        kiln::PreferenceStore::ResetCurrent();
        kiln::SetPersistentDataPath("");
        std::filesystem::remove_all(dir_);
    }

    // Sets up a complete controller with its own mixer, and can be called again to make a rival
    // one. Some clips, such as CountDown, are left unset on purpose, and the effect test relies on
    // that gap. The menu and gameplay volumes differ (0.6 and 0.4) so that a test can tell which
    // one was applied.
    Lumo_SFXController& Build(const std::string& name) {
        auto& root = world.Create(name);
        auto& bg = world.Create("BG", &root.transform()).Add<AudioSource>();
        auto& sfx = world.Create("SFX", &root.transform()).Add<AudioSource>();
        bg.loop = true;
        auto mixer = std::make_shared<kiln::AudioMixer>("Mixer");
        bg.outputGroup = mixer->AddGroup("Music", "MusicVolume");
        sfx.outputGroup = mixer->AddGroup("SFX", "SFXVolume");
        auto& c = root.Add<Lumo_SFXController>();
        c.BGAudioSource = bg.weak<AudioSource>();
        c.SFXAudioSource = sfx.weak<AudioSource>();
        c.SoundMixer = mixer;
        c.MenusMusic = Clip("menu", 8.0);
        c.GamePlayMusic = Clip("race", 8.0);
        c.MenusMusicVolume = 0.6f;
        c.GamePlayVolume = 0.4f;
        c.ButtonPress = Clip("button", 0.2);
        c.CoinPick = Clip("coin", 0.3);
        c.LevelComplete = Clip("win", 1.0);
        return c;
    }
    AudioSource& bg() { return *controller->BGAudioSource; }
    AudioSource& sfx() { return *controller->SFXAudioSource; }
    float Param(const char* name) {
        // The start value lies outside the volumes used here, so a parameter that was not written
        // cannot pass for a real one.
        float v = -1.0f;
        controller->SoundMixer->GetFloat(name, v);
        return v;
    }
    void Run(double seconds) { world.RunFor(seconds, kFrame); }

    std::filesystem::path dir_;
    kiln::World world;
    Lumo_SFXController* controller = nullptr;
};

TEST_F(SfxControllerTest, StartUpLoadsTheSavedVolumesAndKeepsOneController) {
    EXPECT_EQ(Lumo_SFXController::Instance, controller);
    EXPECT_TRUE(controller->entity().persistent());
    EXPECT_FLOAT_EQ(Param("MusicVolume"), 0.25f);
    EXPECT_FLOAT_EQ(Param("SFXVolume"), 0.75f);
    EXPECT_TRUE(GameManager::Instance().OnGameInitialized.empty()) << "the step removes itself";
    EXPECT_TRUE(GameManager::Instance().IsSFXControllerAvailable());

    // The rival is built while the first is alive. It must already be marked destroyed before the
    // next step, and the instance pointer must stay with the first controller both before and
    // after that step.
    Lumo_SFXController& second = Build("Second");
    EXPECT_TRUE(second.entity().destroyed()) << "a second controller goes at once";
    EXPECT_EQ(Lumo_SFXController::Instance, controller);
    world.Step(kFrame);
    EXPECT_EQ(Lumo_SFXController::Instance, controller);

    // Removing the real controller must clear the instance pointer and the manager's availability
    // by the end of the following step, so nothing keeps pointing at it.
    world.Destroy(controller->entity());
    world.Step(kFrame);
    EXPECT_EQ(Lumo_SFXController::Instance, nullptr);
    EXPECT_FALSE(GameManager::Instance().IsSFXControllerAvailable());
}

TEST_F(SfxControllerTest, MenuLoopStartsOnlyOnce) {
    controller->PlayMusicLoop(SoundType::MenusMusic);
    EXPECT_EQ(bg().clip(), controller->MenusMusic);
    EXPECT_FLOAT_EQ(bg().volume, 0.6f);
    Run(1.0);
    // A hand-set volume acts as a marker: had the second call started the loop again, the volume
    // would be back at 0.6 and the position at 0.
    bg().volume = 0.1f;
    controller->PlayMusicLoop(SoundType::MenusMusic);
    EXPECT_NEAR(bg().time(), 1.0, 1e-3) << "not restarted";
    EXPECT_FLOAT_EQ(bg().volume, 0.1f);
    EXPECT_TRUE(bg().isPlaying());

    controller->StopMusicLoop();
    EXPECT_FALSE(bg().isPlaying());
    controller->PlayMusicLoop(SoundType::MenusMusic);
    EXPECT_TRUE(bg().isPlaying()) << "stopping clears the started flag";
    EXPECT_NEAR(bg().time(), 0.0, 1e-6);
}

TEST_F(SfxControllerTest, GamePlayLoopKeepsTheSourceVolume) {
    // 0.33 matches neither configured volume. If this path applied GamePlayVolume, the source
    // would read 0.4 instead.
    bg().volume = 0.33f;
    controller->PlayMusicLoop(SoundType::GamePlayMusic);
    EXPECT_EQ(bg().clip(), controller->GamePlayMusic);
    EXPECT_FLOAT_EQ(bg().volume, 0.33f);
    EXPECT_TRUE(bg().isPlaying());
    controller->PlayMusicLoop(SoundType::CoinPick);
    EXPECT_EQ(bg().clip(), controller->GamePlayMusic) << "other types do nothing";
}

TEST_F(SfxControllerTest, AfterACrossFadeToTheRaceTheMenuLoopStartsAgainWithoutFade) {
    controller->PlayMusicLoop(SoundType::MenusMusic);
    controller->CrossFadeMusicLoop(SoundType::GamePlayMusic);
    // Long enough for both halves of the fade at the fixture's default timer, about one second
    // each, with half a second to spare.
    Run(2.5);
    EXPECT_EQ(bg().clip(), controller->GamePlayMusic);
    EXPECT_FALSE(controller->initialized());
    // This call works because the fade to the race left the started flag clear; with the flag
    // still set it would be ignored, as in the test of the menu loop above.
    controller->PlayMusicLoop(SoundType::MenusMusic);
    EXPECT_EQ(bg().clip(), controller->MenusMusic);
    EXPECT_FLOAT_EQ(bg().volume, 0.6f);
    world.Step(kFrame);
    EXPECT_FLOAT_EQ(bg().volume, 0.6f) << "no fade is running";
}

// The menu loop is reached by a fade and not by PlayMusicLoop, so the started flag stays false
// although the menu clip is playing. The final volume is 0.4, not the 0.6 that a direct start
// would give.
TEST_F(SfxControllerTest, CrossFadeToTheMenuLeavesTheStartedFlag) {
    controller->CrossFadeMusicLoop(SoundType::MenusMusic);
    Run(2.5);
    EXPECT_EQ(bg().clip(), controller->MenusMusic);
    EXPECT_FALSE(controller->initialized());
    EXPECT_FLOAT_EQ(bg().volume, 0.4f) << "both halves end at the gameplay volume";
}

// One cross-fade to run. The half is not always equal to the timer: a timer of 0.5 expects a half
// of 1.0 seconds, while a timer of 2.0 expects 2.0.
struct FadeCase {
    const char* name;
    float timer;
    float timeScale;
    double halfSeconds;  // real seconds until the clip changes
};
void PrintTo(const FadeCase& c, std::ostream* os) { *os << c.name; }

// Joins the ordinary fixture with a parameter, so the same set-up serves the table of fades.
class MusicSwitch : public SfxControllerTest, public ::testing::WithParamInterface<FadeCase> {};

// The volume falls from full toward the gameplay volume, the clip changes,
// then it rises from silence; all in real time.
TEST_P(MusicSwitch, FadesOutSwitchesAndFadesInInRealTime) {
    const FadeCase& c = GetParam();
    controller->SoundFadeDuration = c.timer;
    controller->PlayMusicLoop(SoundType::MenusMusic);
    // Slowed after the loop has started and before the fade begins. At 0.01 a one-second half
    // measured in game time would need 100 real seconds, far past the end of the loop below.
    world.time().timeScale = c.timeScale;
    controller->CrossFadeMusicLoop(SoundType::GamePlayMusic);

    double switchedAt = -1.0, elapsed = 0.0;
    float lowestBeforeSwitch = 1.0f;
    float firstAfterSwitch = -1.0f;
    // Covers both halves and one more second: 3 seconds for a half of 1.0, and 5 for a half of
    // 2.0.
    while (elapsed < c.halfSeconds * 2 + 1.0) {
        world.Step(kFrame);
        elapsed += kFrame;
        // The change of clip marks the switch. The volume is taken in that same frame, before the
        // rise has gone far, and the lowest value is tracked just for the frames before it.
        if (switchedAt < 0.0 && bg().clip() == controller->GamePlayMusic) {
            switchedAt = elapsed;
            firstAfterSwitch = bg().volume;
        } else if (switchedAt < 0.0) {
            lowestBeforeSwitch = std::min(lowestBeforeSwitch, bg().volume);
        }
        // Samples a narrow window early in the first half, 0.25 to 0.3 seconds for a half of 1.0,
        // where the volume must have left 1.0 without having reached 0.4. This catches a jump in
        // place of a fade.
        if (elapsed > 0.25 * c.halfSeconds && elapsed < 0.3 * c.halfSeconds) {
            EXPECT_GT(bg().volume, 0.4f + 1e-3f) << "still on the way down at " << elapsed;
            EXPECT_LT(bg().volume, 1.0f) << elapsed;
        }
    }
    // The slack is a tenth of the half plus two frames: for a half of 1.0 that is 0.1 + 0.04, so
    // the switch may fall between 0.86 and 1.14 seconds.
    EXPECT_NEAR(switchedAt, c.halfSeconds, 0.1 * c.halfSeconds + 2 * kFrame);
    EXPECT_NEAR(lowestBeforeSwitch, 0.4f, 1e-4f);
    EXPECT_LT(firstAfterSwitch, 0.1f) << "the new loop rises from silence";
    EXPECT_FLOAT_EQ(bg().volume, 0.4f);
    EXPECT_TRUE(bg().isPlaying());
    EXPECT_EQ(world.routines().CountOwnedBy(controller), 0u) << "both halves have ended";
}

INSTANTIATE_TEST_SUITE_P(Cases, MusicSwitch,
                         ::testing::Values(FadeCase{"DefaultHalfTakesAboutOneSecond", 0.5f, 1.0f, 1.0},
                                           FadeCase{"PausedGameFadesAtFullSpeed", 0.5f, 0.01f, 1.0},
                                           FadeCase{"LongTimerSetsTheLength", 2.0f, 1.0f, 2.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SfxControllerTest, ANewEffectCutsOffThePreviousOne) {
    controller->PlaySingleSFX(SoundType::LevelComplete);
    Run(0.2);
    ASSERT_TRUE(sfx().isPlaying());
    controller->PlaySingleSFX(SoundType::CoinPick);
    EXPECT_EQ(sfx().clip(), controller->CoinPick);
    EXPECT_NEAR(sfx().time(), 0.0, 1e-6);
    // The coin clip lasts 0.3 seconds, so it is still playing here and the replay is seen as a
    // jump back to 0. The later run of 0.4 outlasts the replayed clip.
    Run(0.2);
    controller->PlaySingleSFX(SoundType::MenusMusic);
    EXPECT_EQ(sfx().clip(), controller->CoinPick) << "a music type replays the held effect";
    EXPECT_TRUE(sfx().isPlaying());
    EXPECT_NEAR(sfx().time(), 0.0, 1e-6);
    Run(0.4);
    EXPECT_FALSE(sfx().isPlaying());

    controller->PlaySingleSFX(SoundType::LevelComplete);
    controller->PlaySingleSFX(SoundType::CountDown);  // no clip set in this scene
    EXPECT_FALSE(sfx().isPlaying()) << "a missing clip plays nothing and still cuts off the last";
}

TEST_F(SfxControllerTest, MusicVolumeGoesThroughTheMixerOnly) {
    controller->PlayMusicLoop(SoundType::MenusMusic);
    controller->SetMusicVolume(0.0f);
    EXPECT_FLOAT_EQ(bg().effectiveVolume(), 0.0f);
    EXPECT_FLOAT_EQ(SaveData::Instance->MusicVolume, 0.25f) << "saving is the settings panel's job";
    controller->SetSFXVolume(1.0f);
    EXPECT_FLOAT_EQ(Param("SFXVolume"), 1.0f);
    // Reloading undoes the zero set above, because SetMusicVolume left the saved 0.25 alone.
    controller->LoadDefaultVolumes();
    EXPECT_FLOAT_EQ(Param("MusicVolume"), 0.25f);
    // The source's own volume and the group's multiply: 0.6 * 0.25 = 0.15.
    EXPECT_FLOAT_EQ(bg().effectiveVolume(), 0.6f * 0.25f);
}

TEST_F(SfxControllerTest, PauseAndResumeTheMusic) {
    controller->PlayMusicLoop(SoundType::MenusMusic);
    Run(0.5);
    controller->PauseMusicLoop();
    // A second passes while paused; the position must still be 0.5 afterwards, not 1.5 and not 0.
    Run(1.0);
    EXPECT_FALSE(bg().isPlaying());
    controller->ResumMusicLoop();
    EXPECT_TRUE(bg().isPlaying());
    EXPECT_NEAR(bg().time(), 0.5, 1e-3);
}

}  // namespace
