#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio_clip.h"

namespace kiln {

enum class Waveform { Sine, Square, Triangle, Saw, Noise };

// One tone or noise burst placed on a SynthTrack. Times are seconds.
struct SynthNote {
    float at = 0.0f;       // start, from the beginning of the track
    float seconds = 0.1f;  // whole length, release included
    float startHz = 440.0f;
    float endHz = 0.0f;  // 0: no sweep; otherwise glides exponentially to it
    Waveform wave = Waveform::Sine;
    float gain = 0.5f;         // linear peak
    float attack = 0.005f;     // linear rise
    float release = 0.03f;     // linear fall at the end
    float decayPerSecond = 0;  // exponential fade while held (0: flat)
    float lowpassHz = 0;       // one-pole low-pass; 0: none (softens noise)
};

// A mono buffer that notes are mixed into, turned into a clip at the end.
// Deterministic: the same notes and seed give the same samples. A wrapping
// track folds what runs past its end back onto its start, so a music loop
// has no seam.
class SynthTrack {
  public:
    explicit SynthTrack(float seconds, bool wrap = false, uint32_t seed = 1);

    void Add(const SynthNote& note);
    float seconds() const { return static_cast<float>(samples_.size()) / AudioClip::kSampleRate; }

    // The mix scaled so its loudest sample reaches peak (a silent track stays
    // silent).
    std::shared_ptr<AudioClip> ToClip(std::string name, float peak = 0.8f) const;

    // Equal temperament, A4 (69) = 440 Hz.
    static float NoteHz(int midiNote);

  private:
    float NextNoise();

    std::vector<float> samples_;
    bool wrap_;
    uint32_t noise_;
};

}  // namespace kiln
