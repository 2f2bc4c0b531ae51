#pragma once

namespace kiln {

// The ears of the whole program: every source's loudness is multiplied by the
// listener volume, so 0 silences everything (music included).
class AudioListener {
  public:
    // Linear gain, 0 .. 1 (values outside are clamped; NaN reads 0).
    static float volume() { return volume_; }
    static void SetVolume(float volume) { volume_ = volume > 0.0f ? (volume < 1.0f ? volume : 1.0f) : 0.0f; }

  private:
    static inline float volume_ = 1.0f;
};

}  // namespace kiln
