#pragma once
#include <memory>

#include "core/frame_service.h"

namespace kiln {

class SdlAudioOutput;

// The program's sound: opens the output device (when asked and one exists)
// and, after each frame's logic, hands every sounding source's volume to it.
// Headless runs skip the device; sources then play silently on the clock.
// A window opens it once its first frame is shown (the sound system can take
// a tenth of a second to answer); what started playing before then is heard
// from that frame on.
class AudioSystem : public FrameService {
  public:
    explicit AudioSystem(bool openDevice, bool afterFirstFrame = false);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    bool hasDevice() const { return output_ != nullptr; }
    SdlAudioOutput* output() const { return output_.get(); }

    void PollInput(World&) override;
    void Render(World&) override;

  private:
    void OpenDevice();

    std::unique_ptr<SdlAudioOutput> output_;
    bool pending_ = false;  // to open once a frame has been shown
    bool frameShown_ = false;
};

}  // namespace kiln
