/*
 * Checks that playing sources take and give back real mixer channels, and when the audio system
 * opens its device. The system is registered with the world as a service, and the tests count the
 * channels in use as sources are played, stopped, paused or destroyed. Where the dummy driver
 * cannot be opened, tests that need a device are skipped instead of failing.
 */
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "audio/audio_listener.h"
#include "audio/audio_source.h"
#include "audio/audio_system.h"
#include "audio/sdl_audio_output.h"
#include "core/world.h"

namespace {

// The real SDL2_mixer path on SDL's dummy driver: no sound card needed, but
// channels are allocated, halted and paused for real.
class SdlOutputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Must come before the AudioSystem is built, since SDL reads the variable when it starts
        // audio. The 1 replaces a value that is already set.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        system_ = std::make_unique<kiln::AudioSystem>(true);
        if (!system_->hasDevice()) GTEST_SKIP() << "SDL dummy audio driver unavailable";
        world.AddService(*system_);
    }
    // system_ is declared after world and so is destroyed before it. Taking it out of the services
    // first keeps the world from being left with a service that is gone.
    void TearDown() override {
        if (system_) world.RemoveService(*system_);
    }
    kiln::AudioSource& NewSource(double seconds, bool loop) {
        auto& s = world.Create("speaker").Add<kiln::AudioSource>();
        s.SetClip(kiln::AudioClip::FromMono(
            "tone", std::vector<float>(static_cast<size_t>(seconds * kiln::AudioClip::kSampleRate), 0.1f)));
        s.loop = loop;
        return s;
    }
    kiln::World world;
    std::unique_ptr<kiln::AudioSystem> system_;
};

TEST_F(SdlOutputTest, VoicesFollowTheSources) {
    auto* out = system_->output();
    auto& music = NewSource(2.0, true);
    auto& effect = NewSource(2.0, false);
    music.Play();
    effect.Play();
    EXPECT_EQ(out->channelsInUse(), 2);
    effect.Stop();
    EXPECT_EQ(out->channelsInUse(), 1);
    music.Pause();
    EXPECT_EQ(out->channelsInUse(), 1) << "a paused voice keeps its channel";
    music.Resume();
    world.Step(0.02);
    world.Destroy(music.entity());
    // An entity is removed during the frame after Destroy, so the count is read after a step.
    world.Step(0.02);
    EXPECT_EQ(out->channelsInUse(), 0) << "destroying the source ends its voice";
}

TEST_F(SdlOutputTest, StaleHandleDoesNotStopANewerVoice) {
    auto* out = system_->output();
    auto& a = NewSource(1.0, false);
    a.Play();
    // Made by hand and not returned for the voice that is playing. Stop must ignore it, so the
    // count stays at 1.
    kiln::VoiceHandle old{0, 12345};
    out->Stop(old);
    EXPECT_EQ(out->channelsInUse(), 1);
}

// A window opens its device once the first frame is shown: music started
// while building the scene is heard from then on, a stopped sound is not.
TEST(AudioSystemAfterFirstFrame, GivesVoicesToWhatPlaysSinceBefore) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    kiln::World world;
    kiln::AudioSystem system(true, /*afterFirstFrame=*/true);
    world.AddService(system);
    // As many samples as the sample rate make one second, far longer than the two frames run here,
    // so the clip cannot end by itself.
    auto clip = kiln::AudioClip::FromMono("tone", std::vector<float>(kiln::AudioClip::kSampleRate, 0.1f));
    auto& music = world.Create("music").Add<kiln::AudioSource>();
    music.SetClip(clip);
    music.loop = true;
    auto& jingle = world.Create("jingle").Add<kiln::AudioSource>();
    jingle.SetClip(clip);
    music.Play();
    jingle.Play();
    // Stopped while there is no device yet, so no voice may be made for it later.
    jingle.Stop();
    EXPECT_FALSE(system.hasDevice()) << "nothing opens before a frame was shown";

    world.Step(0.02);
    EXPECT_FALSE(system.hasDevice()) << "the first frame does not wait for the device";
    world.Step(0.02);
    if (!system.hasDevice()) GTEST_SKIP() << "SDL dummy audio driver unavailable";
    EXPECT_EQ(system.output()->channelsInUse(), 1) << "the music, not the stopped jingle";
    EXPECT_TRUE(music.isPlaying());
    world.RemoveService(system);
}

TEST(AudioSystemHeadless, OpensNoDevice) {
    kiln::AudioSystem headless(false);
    EXPECT_FALSE(headless.hasDevice());
}

}  // namespace
