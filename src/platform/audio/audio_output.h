#pragma once
#include <cstdint>
#include <memory>

namespace kiln {

class AudioClip;

// One sound being played by an output device. The serial tells a reused
// channel from the voice that had it before, so a stale handle does nothing.
struct VoiceHandle {
    int channel = -1;
    uint32_t serial = 0;
    explicit operator bool() const { return channel >= 0; }
};

// A device that turns voices into sound. Without one (headless runs, tests)
// the sources still keep their play position on the world clock, so playing,
// looping and ending behave the same; there is just nothing to hear.
class AudioOutput {
  public:
    virtual ~AudioOutput() = default;

    // Starts clip from its beginning at gain (linear, 0 .. 1). An empty handle
    // when no voice is free.
    virtual VoiceHandle Start(const std::shared_ptr<AudioClip>& clip, bool loop, float gain) = 0;
    virtual void Stop(VoiceHandle voice) = 0;
    virtual void Pause(VoiceHandle voice) = 0;
    virtual void Resume(VoiceHandle voice) = 0;
    virtual void SetGain(VoiceHandle voice, float gain) = 0;

    // The open device, or null when there is none.
    static AudioOutput* Current() { return current_; }
    static void SetCurrent(AudioOutput* output) { current_ = output; }
    // A device is about to open (after the window's first frame): sources
    // started before it get their voices when it does.
    static bool expected() { return expected_; }
    static void SetExpected(bool expected) { expected_ = expected; }

  private:
    static inline AudioOutput* current_ = nullptr;
    static inline bool expected_ = false;
};

}  // namespace kiln
