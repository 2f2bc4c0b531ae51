#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kiln {

// Decoded sound held in memory: interleaved 16-bit stereo at kSampleRate.
// Clips are shared and immutable once made; a playing voice keeps its clip
// alive.
class AudioClip {
  public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;

    // Takes interleaved stereo samples at kSampleRate.
    static std::shared_ptr<AudioClip> FromStereo(std::string name, std::vector<int16_t> samples);
    // Mono floats (-1 .. 1, clipped) at kSampleRate, spread to both channels.
    static std::shared_ptr<AudioClip> FromMono(std::string name, const std::vector<float>& mono);
    // Interleaved stereo samples that outlive every clip (data built into the
    // program): nothing is copied.
    static std::shared_ptr<AudioClip> FromStaticStereo(std::string name, std::span<const int16_t> samples);
    // A WAV file, converted to the clip format. Returns null and logs an
    // error when the file cannot be read or decoded.
    static std::shared_ptr<AudioClip> Load(const std::string& path);

    const std::string& name() const { return name_; }
    size_t frames() const { return view_.size() / kChannels; }
    // Seconds.
    double length() const { return static_cast<double>(frames()) / kSampleRate; }
    std::span<const int16_t> samples() const { return view_; }

    AudioClip(std::string name, std::vector<int16_t> samples);

  private:
    std::string name_;
    std::vector<int16_t> samples_;  // owned samples, empty for static ones
    std::span<const int16_t> view_;
};

}  // namespace kiln
