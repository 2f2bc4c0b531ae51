#include "audio/audio_system.h"

#include "audio/audio_source.h"
#include "audio/sdl_audio_output.h"

namespace kiln {

AudioSystem::AudioSystem(bool openDevice) {
    if (!openDevice || AudioOutput::Current()) return;  // one device per process
    output_ = SdlAudioOutput::Open();
    if (output_) AudioOutput::SetCurrent(output_.get());
}

AudioSystem::~AudioSystem() {
    if (!output_) return;
    AudioSource::ForgetVoices();
    AudioOutput::SetCurrent(nullptr);
    output_.reset();
}

void AudioSystem::Render(World&) {
    if (output_) AudioSource::PushVolumesToOutput();
}

}  // namespace kiln
