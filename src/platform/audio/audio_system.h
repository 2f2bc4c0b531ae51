#pragma once
#include <memory>

#include "core/frame_service.h"

namespace kiln {

class SdlAudioOutput;

// The program's sound: opens the output device (when asked and one exists)
// and, after each frame's logic, hands every sounding source's volume to it.
// Headless runs skip the device; sources then play silently on the clock.
class AudioSystem : public FrameService {
  public:
    explicit AudioSystem(bool openDevice);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    bool hasDevice() const { return output_ != nullptr; }
    SdlAudioOutput* output() const { return output_.get(); }

    void Render(World&) override;

  private:
    std::unique_ptr<SdlAudioOutput> output_;
};

}  // namespace kiln
