/*
 * Opens the process's one audio output, either in the constructor or, when deferred, in the first
 * PollInput that follows a Render. While it is deferred the expected flag stays up, which also
 * keeps a second AudioSystem from opening a device.
 */
#include "audio/audio_system.h"

#include "audio/audio_source.h"
#include "audio/sdl_audio_output.h"

namespace kiln {

AudioSystem::AudioSystem(bool openDevice, bool afterFirstFrame) {
    if (!openDevice || AudioOutput::Current() || AudioOutput::expected()) return;  // one device per process
    if (afterFirstFrame) {
        pending_ = true;
        AudioOutput::SetExpected(true);
        return;
    }
    OpenDevice();
}

void AudioSystem::OpenDevice() {
    output_ = SdlAudioOutput::Open();
    if (output_) AudioOutput::SetCurrent(output_.get());
}

AudioSystem::~AudioSystem() {
    if (pending_) {
        AudioOutput::SetExpected(false);
        AudioSource::ForgetWaiting();
    }
    if (!output_) return;
    // Sources drop their voices and Current() is cleared before the reset, so nobody can reach the
    // output through either once it is freed.
    AudioSource::ForgetVoices();
    AudioOutput::SetCurrent(nullptr);
    output_.reset();
}

void AudioSystem::PollInput(World&) {
    if (!pending_ || !frameShown_) return;
    pending_ = false;
    AudioOutput::SetExpected(false);
    OpenDevice();
    if (output_) {
        AudioSource::StartWaitingVoices();
    } else {
        AudioSource::ForgetWaiting();
    }
}

void AudioSystem::Render(World&) {
    frameShown_ = true;
    if (output_) AudioSource::PushVolumesToOutput();
}

}  // namespace kiln
