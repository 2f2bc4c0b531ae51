/*
 * Checks that notes mixed on a synth track turn into clips with repeatable samples, the right
 * length and the asked-for peak, and that a wrapping track carries sound over its end.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

#include "audio/synth.h"

namespace {

using kiln::SynthNote;
using kiln::SynthTrack;
using kiln::Waveform;

int Peak(const kiln::AudioClip& clip) {
    int peak = 0;
    for (int16_t s : clip.samples()) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

TEST(Synth, SameNotesGiveTheSameSamples) {
    // Builds a new track on each call, so the noise must also repeat between tracks made alike.
    auto make = [] {
        SynthTrack t(0.3f, false, 7);
        t.Add({.seconds = 0.2f, .startHz = 800.0f, .endHz = 1600.0f, .wave = Waveform::Square});
        t.Add({.at = 0.1f, .seconds = 0.2f, .wave = Waveform::Noise, .lowpassHz = 2000.0f});
        return t.ToClip("fx");
    };
    EXPECT_TRUE(std::ranges::equal(make()->samples(), make()->samples()));
}

TEST(Synth, ClipHasTheTrackLengthAndPeak) {
    SynthTrack t(0.25f);
    t.Add({.seconds = 0.1f, .gain = 0.1f});
    auto clip = t.ToClip("beep", 0.5f);
    EXPECT_NEAR(clip->length(), 0.25, 1e-4);
    // The note's own gain is 0.1, yet the peak is about 16384: ToClip scales the finished mix to
    // the peak it is given.
    EXPECT_NEAR(Peak(*clip), 0.5 * 32767, 40);
    EXPECT_EQ(Peak(*SynthTrack(0.1f).ToClip("quiet")), 0) << "a silent track is not scaled up";
}

TEST(Synth, WrappingTrackFoldsTheTailOntoItsStart) {
    SynthTrack open(1.0f, false), looped(1.0f, true);
    // Ends at 1.2 s on a track of 1 s, so 0.2 s hang over. Without attack and release the tail is
    // not faded.
    const SynthNote late{.at = 0.9f, .seconds = 0.3f, .wave = Waveform::Triangle, .attack = 0, .release = 0};
    open.Add(late);
    looped.Add(late);
    auto a = open.ToClip("a", 1.0f), b = looped.ToClip("b", 1.0f);
    EXPECT_EQ(a->samples()[2 * 4410 + 1], 0) << "without wrap the start stays silent";
    int loud = 0;
    for (size_t i = 0; i < 2 * 8820; ++i) loud = std::max(loud, std::abs(static_cast<int>(b->samples()[i])));
    EXPECT_GT(loud, 10000) << "the tail is heard at the start of the loop";
}

TEST(Synth, NoteHz) {
    EXPECT_FLOAT_EQ(SynthTrack::NoteHz(69), 440.0f);
    // Nine semitones below 440 Hz: 440 * 2^(-9/12) is about 261.63.
    EXPECT_NEAR(SynthTrack::NoteHz(60), 261.63f, 0.01f);
}

}  // namespace
