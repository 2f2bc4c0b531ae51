#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "audio/audio_output.h"

struct Mix_Chunk;

namespace kiln {

// Sound through SDL2_mixer: each voice is a mixer channel playing a clip's
// samples in place (clips are already in the device format; SDL converts if
// the device wants another one).
class SdlAudioOutput : public AudioOutput {
  public:
    static constexpr int kChannels = 32;

    // Null, with a warning in the log, when no device can be opened.
    static std::unique_ptr<SdlAudioOutput> Open();
    ~SdlAudioOutput() override;

    VoiceHandle Start(const std::shared_ptr<AudioClip>& clip, bool loop, float gain) override;
    void Stop(VoiceHandle voice) override;
    void Pause(VoiceHandle voice) override;
    void Resume(VoiceHandle voice) override;
    void SetGain(VoiceHandle voice, float gain) override;

    // Channels the mixer is sounding right now (paused ones included).
    int channelsInUse() const;

  private:
    SdlAudioOutput();
    bool Owns(VoiceHandle voice) const;
    Mix_Chunk* ChunkFor(const std::shared_ptr<AudioClip>& clip);

    struct CachedChunk {
        std::shared_ptr<AudioClip> clip;  // keeps the samples the chunk points at
        Mix_Chunk* chunk = nullptr;
    };
    std::unordered_map<const AudioClip*, CachedChunk> chunks_;
    std::vector<uint32_t> serials_;
    uint32_t nextSerial_ = 1;
};

}  // namespace kiln
