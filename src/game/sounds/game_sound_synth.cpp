/*
 * Makes the game's sounds from layered synthesizer notes. Each Make function opens a SynthTrack of
 * fixed length, adds tones and noise bursts at set times, and turns the track into a named clip.
 * The recipe table near the end pairs each clip name with its function, and SynthesizeGameSound
 * looks a name up there. The Make functions keep nothing between calls, so they can run in any
 * order.
 */
#include "game/sounds/game_sound_synth.h"

#include <array>
#include <cstdint>
#include <vector>

#include "audio/synth.h"

using kiln::SynthNote;
using kiln::SynthTrack;
using kiln::Waveform;

namespace GameSounds {
namespace {

// Adding 12 to a MIDI note number raises it by one octave; the layers below move chord notes up
// and down that way.
float Hz(int midi) { return SynthTrack::NoteHz(midi); }

// Lengths of the sounds, seconds.
constexpr float kButtonPressSeconds = 0.09f;
// A length has to cover the latest note's start plus its duration. Here that is 0.07 + 0.32 =
// 0.39, so moving or stretching a note may mean raising the constant too.
constexpr float kCoinPickSeconds = 0.4f;
constexpr float kSplashSeconds = 1.6f;
constexpr float kLevelCompleteSeconds = 1.8f;
constexpr float kLevelFailedSeconds = 1.5f;
constexpr float kVirtualItemPurchaseSeconds = 0.7f;
constexpr float kCurrencyItemPurchaseSeconds = 0.6f;
constexpr float kCountDownSeconds = 0.25f;
// Four bars of four beats each.
constexpr float kMenusBeat = 60.0f / 100.0f;
// 16 beats of 0.6 s make a loop of 9.6 s.
constexpr float kMenusMusicSeconds = 16 * kMenusBeat;
constexpr float kGamePlayBeat = 60.0f / 128.0f;
// 60 / 128 is 0.46875 s a beat, so 16 beats last 7.5 s.
constexpr float kGamePlayMusicSeconds = 16 * kGamePlayBeat;

// MIDI notes of the chords used below (root position triads).
constexpr std::array<int, 3> kC = {60, 64, 67}, kAm = {57, 60, 64}, kF = {53, 57, 60}, kG = {55, 59, 62};

std::shared_ptr<kiln::AudioClip> MakeButtonPress() {
    SynthTrack t(kButtonPressSeconds);
    // The falling sine is the body of the click; the much shorter noise burst below adds its edge
    // and so starts with no attack.
    t.Add({.seconds = 0.07f, .startHz = 1300, .endHz = 800, .wave = Waveform::Sine, .gain = 0.8f, .attack = 0.001f,
           .release = 0.02f, .decayPerSecond = 40});
    t.Add({.seconds = 0.015f, .wave = Waveform::Noise, .gain = 0.25f, .attack = 0, .release = 0.01f,
           .lowpassHz = 4000});
    return t.ToClip("ButtonPress", 0.6f);
}

std::shared_ptr<kiln::AudioClip> MakeCoinPick() {
    SynthTrack t(kCoinPickSeconds);
    t.Add({.seconds = 0.08f, .startHz = Hz(83), .wave = Waveform::Square, .gain = 0.3f, .release = 0.01f});
    // Starts 0.01 s before the first note ends, so the step up of five semitones has no gap.
    t.Add({.at = 0.07f, .seconds = 0.32f, .startHz = Hz(88), .wave = Waveform::Square, .gain = 0.3f,
           .release = 0.1f, .decayPerSecond = 8});
    // Note 100 is an octave above 88; quieter and decaying faster, it only brightens the start of
    // the second note.
    t.Add({.at = 0.07f, .seconds = 0.32f, .startHz = Hz(100), .wave = Waveform::Sine, .gain = 0.15f,
           .release = 0.1f, .decayPerSecond = 10});
    return t.ToClip("CoinPick", 0.55f);
}

std::shared_ptr<kiln::AudioClip> MakeSplash() {
    SynthTrack t(kSplashSeconds, false, 11);
    // A sandy whoosh under a rising arpeggio that settles on a chord.
    t.Add({.seconds = 0.9f, .wave = Waveform::Noise, .gain = 0.25f, .attack = 0.4f, .release = 0.45f,
           .lowpassHz = 900});
    const std::array<int, 4> rise = {60, 64, 67, 72};
    // The four notes start at 0.1, 0.22, 0.34 and 0.46 s. The last one lasts until 0.76 s and so
    // overlaps the chord that enters at 0.6 s.
    for (size_t i = 0; i < rise.size(); ++i) {
        t.Add({.at = 0.1f + 0.12f * i, .seconds = 0.3f, .startHz = Hz(rise[i]), .wave = Waveform::Triangle,
               .gain = 0.35f, .release = 0.15f, .decayPerSecond = 3});
    }
    // The chord ends at 0.6 + 1.0 = 1.6 s, exactly the track's length, so it can't start later or
    // last longer unless kSplashSeconds grows.
    for (int note : {72, 76, 79}) {
        t.Add({.at = 0.6f, .seconds = 1.0f, .startHz = Hz(note), .wave = Waveform::Sine, .gain = 0.25f,
               .attack = 0.02f, .release = 0.6f, .decayPerSecond = 1.5f});
    }
    return t.ToClip("SplashScreen");
}

std::shared_ptr<kiln::AudioClip> MakeLevelComplete() {
    SynthTrack t(kLevelCompleteSeconds);
    const std::array<int, 3> run = {67, 72, 76};
    // Each note lasts 0.01 s longer than the step to the next. The third runs from 0.26 to 0.40 s,
    // just before the chord at 0.42 s.
    for (size_t i = 0; i < run.size(); ++i) {
        t.Add({.at = 0.13f * i, .seconds = 0.14f, .startHz = Hz(run[i]), .wave = Waveform::Square, .gain = 0.2f,
               .release = 0.03f});
    }
    for (int note : {72, 76, 79, 84}) {
        t.Add({.at = 0.42f, .seconds = 1.35f, .startHz = Hz(note), .wave = Waveform::Triangle, .gain = 0.3f,
               .attack = 0.01f, .release = 0.7f, .decayPerSecond = 1.2f});
    }
    // The bass starts with the chord, two octaves below its lowest note (72 - 24 = 48).
    t.Add({.at = 0.42f, .seconds = 1.3f, .startHz = Hz(48), .wave = Waveform::Sine, .gain = 0.4f, .release = 0.6f});
    return t.ToClip("LevelComplete");
}

std::shared_ptr<kiln::AudioClip> MakeLevelFailed() {
    SynthTrack t(kLevelFailedSeconds);
    const std::array<int, 4> fall = {67, 66, 65, 64};
    for (size_t i = 0; i < fall.size(); ++i) {
        // The last note is held longer and slides down two semitones, from 64 to 62. It starts at
        // 0.84 s and ends at 1.49 s, just inside the 1.5 s track. The earlier ones last 0.26 s of
        // their 0.28 s step, which leaves a short gap between them.
        const bool last = i + 1 == fall.size();
        t.Add({.at = 0.28f * i, .seconds = last ? 0.65f : 0.26f, .startHz = Hz(fall[i]),
               .endHz = last ? Hz(fall[i] - 2) : 0.0f, .wave = Waveform::Saw, .gain = 0.25f, .attack = 0.01f,
               .release = last ? 0.4f : 0.06f, .lowpassHz = 1200});
    }
    return t.ToClip("LevelFailed", 0.7f);
}

std::shared_ptr<kiln::AudioClip> MakeVirtualItemPurchase() {
    SynthTrack t(kVirtualItemPurchaseSeconds);
    const std::array<int, 5> sparkle = {76, 80, 83, 88, 92};
    // Notes start 0.06 s apart but last 0.35 s, so they pile up into a chord: from 0.24 s, when
    // the fifth enters, until 0.35 s all five sound together.
    for (size_t i = 0; i < sparkle.size(); ++i) {
        t.Add({.at = 0.06f * i, .seconds = 0.35f, .startHz = Hz(sparkle[i]), .wave = Waveform::Triangle,
               .gain = 0.3f, .release = 0.2f, .decayPerSecond = 6});
    }
    return t.ToClip("VirtualItemPurchase");
}

std::shared_ptr<kiln::AudioClip> MakeCurrencyItemPurchase() {
    SynthTrack t(kCurrencyItemPurchaseSeconds, false, 5);
    // The noise burst comes first, and the two tones follow so closely that each starts 0.01 s
    // before the sound ahead of it ends. The second tone is seven semitones above the first.
    t.Add({.seconds = 0.05f, .wave = Waveform::Noise, .gain = 0.5f, .attack = 0, .release = 0.04f,
           .lowpassHz = 6000});
    t.Add({.at = 0.04f, .seconds = 0.1f, .startHz = Hz(84), .wave = Waveform::Square, .gain = 0.25f,
           .release = 0.02f});
    t.Add({.at = 0.13f, .seconds = 0.45f, .startHz = Hz(91), .wave = Waveform::Square, .gain = 0.25f,
           .release = 0.25f, .decayPerSecond = 5});
    return t.ToClip("CurrencyItemPurchase", 0.6f);
}

std::shared_ptr<kiln::AudioClip> MakeCountDown() {
    SynthTrack t(kCountDownSeconds);
    t.Add({.seconds = 0.2f, .startHz = 880, .wave = Waveform::Square, .gain = 0.25f, .attack = 0.002f,
           .release = 0.05f});
    // An octave above the 880 Hz square and quieter, over the same 0.2 s.
    t.Add({.seconds = 0.2f, .startHz = 1760, .wave = Waveform::Sine, .gain = 0.15f, .release = 0.08f});
    return t.ToClip("CountDown", 0.55f);
}

// Four bars of 4/4; notes that ring past the end fold onto the start.
std::shared_ptr<kiln::AudioClip> MakeMenusMusic() {
    constexpr float beat = kMenusBeat;
    constexpr float bar = 4 * beat;
    const std::array<std::array<int, 3>, 4> chords = {kC, kAm, kF, kG};
    SynthTrack t(kMenusMusicSeconds, true, 3);
    for (size_t b = 0; b < chords.size(); ++b) {
        // Start of the bar in seconds: bar 2 begins at 2 * 2.4 = 4.8. The layers below add their
        // own offset to it.
        const float at = b * bar;
        for (int note : chords[b]) {
            t.Add({.at = at, .seconds = bar, .startHz = Hz(note), .wave = Waveform::Triangle, .gain = 0.12f,
                   .attack = 0.3f, .release = 0.4f});
        }
        // Bass on the first and third beats, two octaves under the chord's root: 57 becomes 33 in
        // the second bar. Each note lasts one and a half beats, leaving half a beat of rest before
        // the next.
        for (int beatIndex : {0, 2}) {
            t.Add({.at = at + beatIndex * beat, .seconds = 1.5f * beat, .startHz = Hz(chords[b][0] - 24),
                   .wave = Waveform::Sine, .gain = 0.35f, .attack = 0.01f, .release = 0.3f, .decayPerSecond = 1.5f});
        }
        // Eighth-note arpeggio up and back over the chord an octave higher.
        const std::array<int, 8> pattern = {0, 1, 2, 1, 0, 1, 2, 1};
        // The pattern holds indexes into the chord, not notes, so one pattern serves all four
        // bars. In the second bar step 2 picks 64 and plays 76.
        for (size_t i = 0; i < pattern.size(); ++i) {
            const int note = chords[b][static_cast<size_t>(pattern[i])] + 12;
            // The product with beat is a float before it is halved, so odd steps keep their half
            // beat: step 3 falls at 3 * 0.6 / 2 = 0.9 s.
            t.Add({.at = at + i * beat / 2, .seconds = beat * 0.45f, .startHz = Hz(note), .wave = Waveform::Sine,
                   .gain = 0.18f, .attack = 0.005f, .release = 0.15f, .decayPerSecond = 4});
        }
    }
    return t.ToClip("MenusMusic", 0.7f);
}

// Built bar by bar like the menu loop, but faster and with drums. The layers of a bar are all
// placed from the same start time, so they stay in step whatever the tempo constant is.
std::shared_ptr<kiln::AudioClip> MakeGamePlayMusic() {
    constexpr float beat = kGamePlayBeat;
    constexpr float bar = 4 * beat;
    const std::array<std::array<int, 3>, 4> chords = {kAm, kF, kC, kG};
    SynthTrack t(kGamePlayMusicSeconds, true, 9);
    for (size_t b = 0; b < chords.size(); ++b) {
        const float at = b * bar;
        for (int i = 0; i < 4; ++i) {
            // Kick on every beat, hat on the off-beats.
            t.Add({.at = at + i * beat, .seconds = 0.16f, .startHz = 150, .endHz = 45, .wave = Waveform::Sine,
                   .gain = 0.6f, .attack = 0.001f, .release = 0.08f});
            // The half beat puts the first hat at about 0.234 s, midway between two kicks.
            t.Add({.at = at + (i + 0.5f) * beat, .seconds = 0.05f, .wave = Waveform::Noise, .gain = 0.12f,
                   .attack = 0.0f, .release = 0.04f});
        }
        // Eight bass notes a bar, on the chord's root two octaves down. At 0.4 of a beat each is
        // shorter than its half-beat step, so repeats of the same pitch stay separate.
        for (int i = 0; i < 8; ++i) {
            t.Add({.at = at + i * beat / 2, .seconds = beat * 0.4f, .startHz = Hz(chords[b][0] - 24),
                   .wave = Waveform::Saw, .gain = 0.2f, .attack = 0.003f, .release = 0.05f, .lowpassHz = 500});
        }
        // Sixteenth-note lead over the chord, two octaves up on the off-steps.
        const std::array<int, 16> steps = {0, 1, 2, 1, 0, 1, 2, 0, 1, 2, 1, 0, 2, 1, 0, 1};
        for (size_t i = 0; i < steps.size(); ++i) {
            // Every fourth step falls on a beat and gets the lower octave. In the first bar step 0
            // plays 57 + 12 = 69 and step 1 plays 60 + 24 = 84.
            const int note = chords[b][static_cast<size_t>(steps[i])] + (i % 4 == 0 ? 12 : 24);
            t.Add({.at = at + i * beat / 4, .seconds = beat * 0.22f, .startHz = Hz(note), .wave = Waveform::Square,
                   .gain = 0.06f, .attack = 0.002f, .release = 0.05f, .decayPerSecond = 6});
        }
        // The plain chord held through the bar, kept quiet so that it fills in behind the lead and
        // bass.
        for (int note : chords[b]) {
            t.Add({.at = at, .seconds = bar, .startHz = Hz(note), .wave = Waveform::Triangle, .gain = 0.07f,
                   .attack = 0.1f, .release = 0.2f});
        }
    }
    return t.ToClip("GamePlayMusic", 0.7f);
}

}  // namespace

}  // namespace GameSounds

// The span points into a function-local static array, so it stays valid after the call and callers
// may keep it.
std::span<const GameSoundRecipe> GameSoundRecipes() {
    using namespace GameSounds;
    // The names are lookup keys: game_sounds.cpp asks for them by the same text, so a rename has
    // to be made in both places. The name passed to ToClip in each function matches its row here.
    static const GameSoundRecipe recipes[] = {
        {"ButtonPress", MakeButtonPress},
        {"CoinPick", MakeCoinPick},
        {"SplashScreen", MakeSplash},
        {"LevelComplete", MakeLevelComplete},
        {"LevelFailed", MakeLevelFailed},
        {"VirtualItemPurchase", MakeVirtualItemPurchase},
        {"CurrencyItemPurchase", MakeCurrencyItemPurchase},
        {"CountDown", MakeCountDown},
        {"MenusMusic", MakeMenusMusic},
        {"GamePlayMusic", MakeGamePlayMusic},
    };
    return recipes;
}

// Compares the names by their text, row by row. Each match runs the recipe again, so a caller that
// wants one shared clip has to keep the result.
std::shared_ptr<kiln::AudioClip> SynthesizeGameSound(std::string_view name) {
    for (const GameSoundRecipe& r : GameSoundRecipes()) {
        if (name == r.name) return r.make();
    }
    return nullptr;
}
