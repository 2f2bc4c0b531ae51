/*
 * Builds mono clips by summing notes into one float buffer, which may go beyond 1 until ToClip
 * scales it. Noise notes draw from one generator shared by the whole track, so the order of Add
 * calls affects the result.
 */
#include "audio/synth.h"

#include <algorithm>
#include <cmath>

namespace kiln {
namespace {
constexpr double kTwoPi = 6.283185307179586;

float Shape(Waveform wave, double phase) {  // phase in turns, 0 .. 1
    switch (wave) {
        case Waveform::Sine:
            return static_cast<float>(std::sin(kTwoPi * phase));
        case Waveform::Square:
            return phase < 0.5 ? 1.0f : -1.0f;
        case Waveform::Triangle:
            // Climbs from -1 at phase 0 to 1 at 0.5 and falls back; 0.25 and 0.75 both give 0.
            return static_cast<float>(phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase);
        case Waveform::Saw:
            return static_cast<float>(2.0 * phase - 1.0);
        case Waveform::Noise:
            // Noise has no phase: Add takes it from NextNoise instead.
            return 0.0f;
    }
    return 0.0f;
}
}  // namespace

// A negative length gives an empty track, which Add leaves untouched. Seed 0 becomes 1 because
// xorshift would stay at zero forever.
SynthTrack::SynthTrack(float seconds, bool wrap, uint32_t seed)
    : samples_(static_cast<size_t>(std::max(0.0f, seconds) * AudioClip::kSampleRate + 0.5f), 0.0f),
      wrap_(wrap),
      noise_(seed ? seed : 1) {}

float SynthTrack::NextNoise() {
    // xorshift32: cheap and the same on every machine.
    noise_ ^= noise_ << 13;
    noise_ ^= noise_ >> 17;
    noise_ ^= noise_ << 5;
    // Maps the 32-bit state onto about -1 to 1; 2147483648 gives 0.
    return static_cast<float>(noise_) / 2147483648.0f - 1.0f;
}

void SynthTrack::Add(const SynthNote& n) {
    if (samples_.empty() || n.seconds <= 0.0f) return;
    const double rate = AudioClip::kSampleRate;
    const auto first = static_cast<long>(std::lround(n.at * rate));
    const auto count = static_cast<long>(std::lround(n.seconds * rate));
    const double endHz = n.endHz > 0.0f ? n.endHz : n.startHz;
    // Logarithm of the frequency ratio, 0 for a steady note. From 440 to 880 Hz it is 0.693, so
    // halfway through the pitch is 440 * exp(0.347), about 622 Hz.
    const double glide = std::log(endHz / std::max(1.0, static_cast<double>(n.startHz)));
    // Share of the gap to the input that the filter closes per sample: about 0.13 for 1000 Hz at
    // 44.1 kHz, while 1 passes the input unchanged.
    const float lowpass =
        n.lowpassHz > 0.0f ? static_cast<float>(1.0 - std::exp(-kTwoPi * n.lowpassHz / rate)) : 1.0f;
    const auto size = static_cast<long>(samples_.size());
    double phase = 0.0;
    float filtered = 0.0f;
    for (long i = 0; i < count; ++i) {
        const double t = i / rate;
        long at = first + i;
        if (at >= size) {
            // Without wrapping the note is cut at the track's end; with it, index 44110 in a
            // 44100-sample track lands on 10.
            if (!wrap_) break;
            at %= size;
        }
        if (at < 0) continue;
        float env = 1.0f;
        if (n.attack > 0.0f && t < n.attack) env = static_cast<float>(t / n.attack);
        const double left = n.seconds - t;
        if (n.release > 0.0f && left < n.release) env *= static_cast<float>(left / n.release);
        if (n.decayPerSecond > 0.0f) env *= static_cast<float>(std::exp(-n.decayPerSecond * t));
        float v = n.wave == Waveform::Noise ? NextNoise() : Shape(n.wave, phase);
        filtered += lowpass * (v - filtered);
        samples_[static_cast<size_t>(at)] += filtered * env * n.gain;
        const double hz = glide == 0.0 ? n.startHz : n.startHz * std::exp(glide * (t / n.seconds));
        phase += hz / rate;
        // Keeps the phase within the single turn that Shape expects.
        phase -= std::floor(phase);
    }
}

std::shared_ptr<AudioClip> SynthTrack::ToClip(std::string name, float peak) const {
    float loudest = 0.0f;
    for (float v : samples_) loudest = std::max(loudest, std::fabs(v));
    // A loudest sample of 1.6 and a peak of 0.8 give 0.5; the zero case avoids dividing by zero.
    const float scale = loudest > 0.0f ? peak / loudest : 0.0f;
    std::vector<float> scaled(samples_.size());
    for (size_t i = 0; i < samples_.size(); ++i) scaled[i] = samples_[i] * scale;
    return AudioClip::FromMono(std::move(name), scaled);
}

float SynthTrack::NoteHz(int midiNote) {
    // Twelve semitones double the pitch: 81 gives 880 Hz, 60 about 261.6 Hz.
    return 440.0f * std::pow(2.0f, (midiNote - 69) / 12.0f);
}

}  // namespace kiln
