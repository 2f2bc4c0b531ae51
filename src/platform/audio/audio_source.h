#pragma once
#include <memory>

#include "audio/audio_clip.h"
#include "audio/audio_mixer.h"
#include "audio/audio_output.h"
#include "core/component.h"

namespace kiln {

class Entity;

// Plays one clip at a time. The play position runs on the world's unscaled
// clock (sound does not slow down with the game's time scale), with or
// without an output device, so isPlaying() and looping read the same in a
// headless run as in a window. Disabling or destroying the source stops it.
class AudioSource : public Component {
  public:
    // Linear gain of this source, 0 .. 1; read every frame while playing.
    float volume = 1.0f;
    // Read by Play(): whether the clip restarts when it reaches its end.
    bool loop = false;
    // The mixer group the sound goes through; null: straight to the listener.
    std::shared_ptr<AudioMixerGroup> outputGroup;

    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // A different clip stops what is playing.
    void SetClip(std::shared_ptr<AudioClip> clip);

    // Starts the clip from its beginning (restarts it when already playing).
    // Without a clip, or on a disabled or destroyed source, nothing plays.
    void Play();
    void Stop();
    // Holds the position; isPlaying() reads false until Resume().
    void Pause();
    void Resume();

    bool isPlaying() const;
    bool isPaused() const { return state_ == State::Paused; }
    // Seconds into the clip (wrapped while looping).
    double time() const;
    // What reaches the ears: volume x mixer group gain x listener volume.
    float effectiveVolume() const;

    // A source with the same clip, volume, loop and group on target, stopped.
    AudioSource& CloneOnto(Entity& target) const;

    void OnDisable() override;
    void OnDestroyed() override;

    // Sends every sounding source's effective volume to the output device;
    // called once per frame by the audio system.
    static void PushVolumesToOutput();
    // The device is closing: every voice handle is void from now on.
    static void ForgetVoices();
    // A device opened late: sources playing (or paused) since before it
    // start their voices now, from the clip's beginning.
    static void StartWaitingVoices();
    // No device came after all.
    static void ForgetWaiting();

  private:
    enum class State { Stopped, Playing, Paused };

    double Now() const;
    double Elapsed() const;
    double ClipLength() const { return clip_ ? clip_->length() : 0.0; }
    void ReleaseVoice();

    std::shared_ptr<AudioClip> clip_;
    State state_ = State::Stopped;
    bool playingLoop_ = false;  // loop as it was when Play() started
    double startedAt_ = 0.0;    // unscaled world time of position 0
    double pausedAt_ = 0.0;     // position held while paused
    VoiceHandle voice_;
};

}  // namespace kiln
