// Playback of a real clip (the bundled house-ad sample) into its texture,
// the end-of-clip event, looping, and a broken file that must not loop.
#include <gtest/gtest.h>
#include <link.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/entity.h"
#include "core/world.h"
#include "render/texture_registry.h"
#include "support/temp_folder.h"
#include "video/video_player.h"

namespace kiln {
namespace {

constexpr double kFrame = 1.0 / 60.0;
// At 12 frames a second the 36 frames last 3 seconds, which the running times in the tests below
// are chosen around. SG_SAMPLE_ADS is a folder path set by the build.
const std::string kClip = std::string(SG_SAMPLE_ADS) + "/5301/clip.mp4";  // 160 x 96, 12 fps, 36 frames

// dl_iterate_phdr visits the shared objects loaded in this process, stops when the callback
// returns nonzero and returns that value. A nonzero result therefore means libavcodec was found; a
// null name is skipped.
bool DecoderLoaded() {
    return dl_iterate_phdr(
               [](dl_phdr_info* info, size_t, void*) {
                   return info->dlpi_name && std::string(info->dlpi_name).find("libavcodec.so") != std::string::npos
                              ? 1
                              : 0;
               },
               nullptr) != 0;
}

class VideoPlayback : public ::testing::Test {
protected:
    // Each player reports into the fixture's two counters, so a test that uses several players one
    // after another has to reset them itself.
    VideoPlayer& Player(const std::string& url) {
        Entity& e = world.Create("Video");
        VideoPlayer& p = e.Add<VideoPlayer>();
        p.url = url;
        p.AddClipEnded([this](VideoPlayer&) { ++ended; });
        p.AddError([this](VideoPlayer&, const std::string&) { ++errors; });
        return p;
    }
    // Advances simulated time in steps of a sixtieth of a second, so 0.5 is about 30 steps and
    // does not depend on the real clock.
    void RunFor(double seconds) {
        for (double t = 0; t < seconds; t += kFrame) world.Step(kFrame);
    }

    World world;
    int ended = 0;
    int errors = 0;
};

// First in the file: a whole-program run must not have opened a clip yet.
TEST_F(VideoPlayback, TheDecodingLibrariesLoadWithTheFirstClipNotAtStart) {
    EXPECT_FALSE(DecoderLoaded());
    VideoPlayer& p = Player(kClip);
    p.Play();
    // Play alone must not load the decoder; that happens in the steps that follow.
    EXPECT_FALSE(DecoderLoaded());
    RunFor(0.5);
    EXPECT_TRUE(DecoderLoaded());
    EXPECT_GT(p.framesShown(), 0);
    EXPECT_EQ(errors, 0);
}

TEST_F(VideoPlayback, PlaysEveryFrameIntoItsTextureAndReportsTheEndOnce) {
    VideoPlayer& p = Player(kClip);
    p.Play();
    // One second is a third of the clip, so it must still be playing without an end reported.
    RunFor(1.0);
    EXPECT_TRUE(p.isPlaying());
    EXPECT_EQ(ended, 0);
    const PixelImage* image = TextureRegistry::Shared().Get(p.texture());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 160);
    EXPECT_EQ(image->height, 96);
    // Painted sky, not the black of an empty texture.
    const Color sky = image->At(80, 5);
    EXPECT_GT(sky.b, 0.4f);
    EXPECT_EQ(sky.a, 1.0f);

    // 3.5 seconds in all, half a second past the end. The time has to stop at the clip's length
    // instead of running on.
    RunFor(2.5);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(errors, 0);
    EXPECT_FALSE(p.isPlaying());
    EXPECT_EQ(p.framesShown(), 36);
    EXPECT_NEAR(p.time(), 3.0, 0.05);
    // A finished player keeps being stepped, and must not report its end a second time.
    RunFor(1.0);
    EXPECT_EQ(ended, 1);
}

TEST_F(VideoPlayback, LoopingStartsAgainAndReportsEachEnd) {
    VideoPlayer& p = Player(kClip);
    p.isLooping = true;
    p.Play();
    // 6.6 seconds cover two full passes of 3 seconds and the start of a third: two ends and at
    // least 2 * 36 = 72 frames. The frame count carries on from one pass to the next.
    RunFor(6.6);
    EXPECT_EQ(ended, 2);
    EXPECT_TRUE(p.isPlaying());
    EXPECT_GE(p.framesShown(), 72);
}

TEST_F(VideoPlayback, AnEndHandlerCanPlayTheNextClipInTheSamePlayer) {
    VideoPlayer& p = Player(kClip);
    const std::string second = std::string(SG_SAMPLE_ADS) + "/5302/clip.mp4";
    // This handler is added after the counting one and relies on running after it: at the first
    // end the count is already 1, and at the second it is 2, so the clip is not started again.
    p.AddClipEnded([&](VideoPlayer& player) {
        if (ended == 1) {
            player.url = second;
            player.Play();
        }
    });
    p.Play();
    // The first clip has ended by now and the second is under way, so starting a clip from inside
    // the end event must not be undone when the handler returns.
    RunFor(3.5);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(p.isPlaying());
    RunFor(3.0);
    EXPECT_EQ(ended, 2);
    EXPECT_FALSE(p.isPlaying());
}

TEST_F(VideoPlayback, PauseHoldsThePicture) {
    VideoPlayer& p = Player(kClip);
    p.Play();
    RunFor(0.5);
    p.Pause();
    // Both values are taken right after Pause and must be exactly the same a second later,
    // although the world keeps stepping.
    const int64_t frames = p.framesShown();
    const double at = p.time();
    RunFor(1.0);
    EXPECT_EQ(p.framesShown(), frames);
    EXPECT_EQ(p.time(), at);
    p.Play();
    RunFor(0.5);
    EXPECT_GT(p.framesShown(), frames);
}

TEST_F(VideoPlayback, ABrokenFileReportsOneErrorAndNoEnd) {
    TempFolder folder;
    // The sample clip with its bytes scrambled, an empty file, text, and no file at all.
    std::ifstream in(kClip, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string scrambled = bytes.str();
    // XOR with a nonzero value changes each byte but keeps the length, so the file has a clip's
    // size without its content.
    for (size_t i = 0; i < scrambled.size(); ++i) scrambled[i] = static_cast<char>(scrambled[i] ^ 0x5A);
    std::ofstream(folder / "scrambled.mp4", std::ios::binary) << scrambled;
    // The first third of a real clip, so this file begins with genuine data. The temporary streams
    // close at the end of their statements, so the files are complete before a player opens them.
    std::ofstream(folder / "half.mp4", std::ios::binary) << bytes.str().substr(0, bytes.str().size() / 3);
    std::ofstream(folder / "empty.mp4");
    std::ofstream(folder / "text.mp4") << "Sorry, invalid request";
    for (const char* name : {"scrambled.mp4", "empty.mp4", "text.mp4", "missing.mp4", "half.mp4"}) {
        // The counters are shared by the players, so they start from zero for each file.
        ended = 0;
        errors = 0;
        VideoPlayer& p = Player(folder / name);
        p.Play();
        // Longer than the sample's 3 seconds, so a late end event or repeated errors would show up
        // in the counts.
        RunFor(4.0);
        EXPECT_EQ(ended, 0) << name;
        EXPECT_EQ(errors, 1) << name;
        EXPECT_FALSE(p.isPlaying()) << name;
        EXPECT_FALSE(p.lastError().empty()) << name;
        // The player is removed and a frame stepped before the next file, so it cannot add to the
        // next file's counts.
        world.Destroy(p.entity());
        world.Step(kFrame);
    }
}

TEST_F(VideoPlayback, DestroyingThePlayerRemovesItsTexture) {
    VideoPlayer& p = Player(kClip);
    p.Play();
    RunFor(0.2);
    // The name is copied first, because the player must not be touched once its entity is
    // destroyed.
    const std::string name = p.texture();
    ASSERT_TRUE(TextureRegistry::Shared().Has(name));
    world.Destroy(p.entity());
    // The texture is checked after one more step, which gives the removal a frame to take effect.
    world.Step(kFrame);
    EXPECT_FALSE(TextureRegistry::Shared().Has(name));
}

}  // namespace
}  // namespace kiln
