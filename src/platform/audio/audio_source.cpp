/*
 * Tracks playback on the world clock and mirrors it to a device voice when there is one. Play
 * notes the start time, and isPlaying and time are computed from it, so the device is never asked
 * for a position. Two process-wide lists of raw pointers hold the sources with a voice and those
 * waiting for a device; ReleaseVoice takes a source off them. PushVolumesToOutput updates gains
 * and frees the voices of ended sounds.
 */
#include "audio/audio_source.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/audio_listener.h"
#include "core/entity.h"
#include "core/world.h"

namespace kiln {
namespace {

// Sources that hold a device voice; only filled while a device is open.
std::vector<AudioSource*>& Sounding() {
    static std::vector<AudioSource*> list;
    return list;
}

// Sources started while a device was expected but not open yet.
std::vector<AudioSource*>& Waiting() {
    static std::vector<AudioSource*> list;
    return list;
}

float ClampGain(float v) {
    return v > 0.0f ? std::min(v, 1.0f) : 0.0f;
}  // NaN reads 0

}  // namespace

AudioSource::~AudioSource() {
    ReleaseVoice();
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == clip_) return;
    Stop();
    clip_ = std::move(clip);
}

void AudioSource::Play() {
    Stop();
    // Stop has already run, so a Play refused here still ends the earlier sound.
    if (!clip_ || clip_->frames() == 0 || destroyed() || !enabled() || !entity().activeInHierarchy()) return;
    state_ = State::Playing;
    playingLoop_ = loop;
    startedAt_ = Now();
    if (AudioOutput* out = AudioOutput::Current()) {
        // When no voice is free the handle stays empty, yet the source counts as playing and its
        // clock runs on.
        voice_ = out->Start(clip_, playingLoop_, effectiveVolume());
        if (voice_) Sounding().push_back(this);
    } else if (AudioOutput::expected()) {
        Waiting().push_back(this);
    }
}

void AudioSource::Stop() {
    state_ = State::Stopped;
    ReleaseVoice();
}

void AudioSource::Pause() {
    if (!isPlaying()) return;
    // Must be read before the state changes: once Paused, Elapsed returns pausedAt_ itself, which
    // would be the old value.
    pausedAt_ = Elapsed();
    state_ = State::Paused;
    if (AudioOutput* out = AudioOutput::Current(); out && voice_) out->Pause(voice_);
}

void AudioSource::Resume() {
    if (state_ != State::Paused) return;
    // Moves the start so the position carries on: paused at 3 s and resumed at clock time 10, it
    // becomes 7, and Elapsed gives 3 again.
    startedAt_ = Now() - pausedAt_;
    state_ = State::Playing;
    if (AudioOutput* out = AudioOutput::Current(); out && voice_) out->Resume(voice_);
}

bool AudioSource::isPlaying() const {
    if (state_ != State::Playing) return false;
    return playingLoop_ || Elapsed() < ClipLength();
}

double AudioSource::time() const {
    if (state_ == State::Stopped) return 0.0;
    const double length = ClipLength();
    if (length <= 0.0) return 0.0;
    const double elapsed = Elapsed();
    // At 2.5 s into a 1 s clip, a loop reads 0.5 and a single play stays at 1.0.
    return playingLoop_ ? std::fmod(elapsed, length) : std::min(elapsed, length);
}

float AudioSource::effectiveVolume() const {
    float gain = ClampGain(volume) * AudioListener::volume();
    if (outputGroup) gain *= outputGroup->gain();
    return gain;
}

AudioSource& AudioSource::CloneOnto(Entity& target) const {
    AudioSource& copy = target.Add<AudioSource>();
    copy.volume = volume;
    copy.loop = loop;
    copy.outputGroup = outputGroup;
    copy.clip_ = clip_;
    return copy;
}

void AudioSource::OnDisable() {
    Stop();
}
void AudioSource::OnDestroyed() {
    Stop();
}

void AudioSource::PushVolumesToOutput() {
    AudioOutput* out = AudioOutput::Current();
    auto& list = Sounding();
    for (size_t i = 0; i < list.size();) {
        AudioSource* s = list[i];
        // A paused source reads as not playing, so it is tested separately to keep its voice.
        if (!out || (!s->isPlaying() && s->state_ != State::Paused)) {
            // Ended on its own: free the voice so its handle cannot linger.
            s->ReleaseVoice();
            // ReleaseVoice erased this entry, so index i already holds the next source and must
            // not advance.
            continue;
        }
        out->SetGain(s->voice_, s->effectiveVolume());
        ++i;
    }
}

void AudioSource::StartWaitingVoices() {
    AudioOutput* out = AudioOutput::Current();
    std::vector<AudioSource*> waiting;
    // Emptying the shared list first drops the old entries even when no device is open.
    waiting.swap(Waiting());
    if (!out) return;
    for (AudioSource* s : waiting) {
        const bool paused = s->state_ == State::Paused;
        // A clip that does not loop and ran out during the wait gets no voice.
        if (s->voice_ || (!s->isPlaying() && !paused)) continue;
        s->voice_ = out->Start(s->clip_, s->playingLoop_, s->effectiveVolume());
        if (!s->voice_) continue;
        Sounding().push_back(s);
        // Start sets the voice going, so a paused source is held again straight after it.
        if (paused) out->Pause(s->voice_);
    }
}

void AudioSource::ForgetWaiting() {
    Waiting().clear();
}

void AudioSource::ForgetVoices() {
    // Only the handles are cleared; state and start time stay, so the sources go on playing by the
    // clock.
    for (AudioSource* s : Sounding()) s->voice_ = {};
    Sounding().clear();
}

double AudioSource::Now() const {
    return world().time().unscaledTime;
}

double AudioSource::Elapsed() const {
    return state_ == State::Paused ? pausedAt_ : Now() - startedAt_;
}

void AudioSource::ReleaseVoice() {
    // Comes before the voice check because a waiting source has no voice yet, and its pointer must
    // not outlive it in the list.
    if (!Waiting().empty()) std::erase(Waiting(), this);
    if (!voice_) return;
    if (AudioOutput* out = AudioOutput::Current()) out->Stop(voice_);
    voice_ = {};
    std::erase(Sounding(), this);
}

}  // namespace kiln
