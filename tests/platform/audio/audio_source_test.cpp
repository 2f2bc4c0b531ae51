/*
 * Checks how a sound source keeps its play state and position, and how its loudness is worked out,
 * without opening an audio device. The fixture puts a source with a silent clip into a world and
 * runs frames, so positions come from the world's clock and can be compared with exact times.
 * Volume is the product of the source, its mixer group and the listener. The listener's volume is
 * static, so the tests that change it must put it back to 1.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "audio/audio_listener.h"
#include "audio/audio_mixer.h"
#include "audio/audio_source.h"
#include "core/world.h"

namespace {

using kiln::AudioClip;
using kiln::AudioSource;

// The samples are all zero, since the tests need only the clip's length. The sample count is the
// duration times the sample rate, cut down to a whole number.
std::shared_ptr<AudioClip> Silence(const char* name, double seconds) {
    return AudioClip::FromMono(name,
                               std::vector<float>(static_cast<size_t>(seconds * AudioClip::kSampleRate)));
}

// Frames of 0.02 s real time; sources run headless on the world clock.
class AudioSourceTest : public ::testing::Test {
  protected:
    // Runs even when a test ends early on a failed ASSERT, so a changed static volume does not
    // reach the next test.
    void TearDown() override { kiln::AudioListener::SetVolume(1.0f); }
    AudioSource& NewSource(double clipSeconds, bool loop = false) {
        auto& s = world.Create("speaker").Add<AudioSource>();
        s.SetClip(Silence("tone", clipSeconds));
        s.loop = loop;
        return s;
    }
    // Cuts the time into 0.02 s frames: 0.3 s is 15 frames.
    void Run(double seconds) { world.RunFor(seconds, 0.02); }
    kiln::World world;
};

struct PlayCase {
    const char* name;
    bool loop;
    float timeScale;
    double runSeconds;
    bool playingAfter;
    double positionAfter;
};
// GoogleTest finds this by its name and argument types, and then shows the case's name in failures
// instead of raw bytes.
void PrintTo(const PlayCase& c, std::ostream* os) {
    *os << c.name;
}

class SourcePlayback : public AudioSourceTest, public ::testing::WithParamInterface<PlayCase> {};

// A 0.5 s clip: the position follows real time whatever the game's time scale.
TEST_P(SourcePlayback, PositionFollowsRealTime) {
    const PlayCase& c = GetParam();
    world.time().timeScale = c.timeScale;
    AudioSource& s = NewSource(0.5, c.loop);
    s.Play();
    Run(c.runSeconds);
    EXPECT_EQ(s.isPlaying(), c.playingAfter);
    EXPECT_NEAR(s.time(), c.positionAfter, 1e-3);
}

// A clip played once stops at its end, so 0.6 s of running leaves it at 0.5. A loop wraps: 1.3 s
// less two passes of 0.5 s leaves 0.3. At a time scale of 0.01, 0.6 s of real time is only 0.006 s
// of game time, so a source on game time would still be near its start.
INSTANTIATE_TEST_SUITE_P(Cases, SourcePlayback,
                         ::testing::Values(PlayCase{"OnceMidway", false, 1.0f, 0.3, true, 0.3},
                                           PlayCase{"OnceEnded", false, 1.0f, 0.6, false, 0.5},
                                           PlayCase{"OnceEndsInRealTimeWhilePaused", false, 0.01f, 0.6, false,
                                                    0.5},
                                           PlayCase{"LoopWraps", true, 1.0f, 1.3, true, 0.3},
                                           PlayCase{"LoopUnderTinyTimeScale", true, 0.01f, 1.3, true, 0.3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioSourceTest, PauseHoldsThePositionAndResumeGoesOn) {
    AudioSource& s = NewSource(0.5);
    s.Play();
    Run(0.2);
    s.Pause();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(s.isPaused());
    // Longer than the 0.3 s left in the clip, so a position that kept moving would have reached
    // the end.
    Run(1.0);
    EXPECT_NEAR(s.time(), 0.2, 1e-3);
    s.Resume();
    Run(0.2);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.4, 1e-3);
    Run(0.2);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsFromTheBeginning) {
    AudioSource& s = NewSource(0.5);
    s.Play();
    Run(0.4);
    // Without a restart, the 0.2 s that follow would take the position from 0.4 past the 0.5 s
    // end.
    s.Play();
    Run(0.2);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.2, 1e-3);
}

TEST_F(AudioSourceTest, ThingsThatStopOrPreventPlaying) {
    AudioSource& s = NewSource(1.0);
    s.Play();
    s.SetClip(Silence("other", 1.0));
    EXPECT_FALSE(s.isPlaying()) << "a new clip stops the old one";

    s.Play();
    s.entity().SetActive(false);
    EXPECT_FALSE(s.isPlaying()) << "deactivating stops";
    s.Play();
    EXPECT_FALSE(s.isPlaying()) << "an inactive source does not start";
    // Active again, so that the missing clip is the one reason left for the source not to start
    // below.
    s.entity().SetActive(true);

    s.SetClip(nullptr);
    s.Play();
    EXPECT_FALSE(s.isPlaying()) << "no clip, no sound";
}

TEST_F(AudioSourceTest, EffectiveVolumeIsSourceTimesGroupTimesListener) {
    kiln::AudioMixer mixer("Main");
    auto music = mixer.AddGroup("Music", "MusicVolume");
    AudioSource& s = NewSource(1.0);
    s.outputGroup = music;
    s.volume = 0.5f;
    // The group's parameter has not been set yet, so its gain counts as 1.
    EXPECT_FLOAT_EQ(s.effectiveVolume(), 0.5f);

    ASSERT_TRUE(mixer.SetFloat("MusicVolume", 0.5f));
    EXPECT_FLOAT_EQ(s.effectiveVolume(), 0.25f);
    kiln::AudioListener::SetVolume(0.0f);
    EXPECT_FLOAT_EQ(s.effectiveVolume(), 0.0f);
    // Back to full, so that the next zero can come only from the group.
    kiln::AudioListener::SetVolume(1.0f);
    ASSERT_TRUE(mixer.SetFloat("MusicVolume", 0.0f));
    EXPECT_FLOAT_EQ(s.effectiveVolume(), 0.0f);
}

TEST(AudioMixer, ParametersKeepTheirValueAndGainsClamp) {
    kiln::AudioMixer mixer("Main");
    auto sfx = mixer.AddGroup("SFX", "SFXVolume");
    float value = -1.0f;
    EXPECT_FALSE(mixer.SetFloat("Nope", 0.3f));
    EXPECT_FALSE(mixer.GetFloat("Nope", value));
    // The parameter reads back as 1.5 while the gain made from it is held to the range 0 to 1.
    ASSERT_TRUE(mixer.SetFloat("SFXVolume", 1.5f));
    ASSERT_TRUE(mixer.GetFloat("SFXVolume", value));
    EXPECT_FLOAT_EQ(value, 1.5f);
    EXPECT_FLOAT_EQ(sfx->gain(), 1.0f);
    mixer.SetFloat("SFXVolume", -2.0f);
    EXPECT_FLOAT_EQ(sfx->gain(), 0.0f);
    EXPECT_EQ(mixer.FindGroup("SFX"), sfx);
}

TEST_F(AudioSourceTest, CloneCopiesSettingsButNotPlayback) {
    kiln::AudioMixer mixer("Main");
    AudioSource& s = NewSource(1.0, true);
    s.volume = 0.3f;
    s.outputGroup = mixer.AddGroup("SFX", "SFXVolume");
    // The original plays while it is cloned, so a copied play state would show in the copy.
    s.Play();
    auto& target = world.Create("copy");
    AudioSource& copy = s.CloneOnto(target);
    EXPECT_EQ(copy.clip(), s.clip());
    EXPECT_FLOAT_EQ(copy.volume, 0.3f);
    EXPECT_TRUE(copy.loop);
    EXPECT_EQ(copy.outputGroup, s.outputGroup);
    EXPECT_FALSE(copy.isPlaying());
    EXPECT_TRUE(s.isPlaying());
}

TEST(AudioListener, VolumeIsClamped) {
    kiln::AudioListener::SetVolume(2.0f);
    EXPECT_FLOAT_EQ(kiln::AudioListener::volume(), 1.0f);
    kiln::AudioListener::SetVolume(-1.0f);
    EXPECT_FLOAT_EQ(kiln::AudioListener::volume(), 0.0f);
    // Plain TEST without the fixture, so no TearDown restores the static volume.
    kiln::AudioListener::SetVolume(1.0f);
}

}  // namespace
