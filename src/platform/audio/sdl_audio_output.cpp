#include "audio/sdl_audio_output.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/audio_clip.h"
#include "device/log.h"

namespace kiln {
namespace {
int MixVolume(float gain) {
    const float g = gain > 0.0f ? std::min(gain, 1.0f) : 0.0f;
    return static_cast<int>(std::lround(g * MIX_MAX_VOLUME));
}
}  // namespace

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        LogWarning(std::string("audio: no audio device, playing silently: ") + SDL_GetError());
        return nullptr;
    }
    // No allowed changes: SDL converts our 44.1 kHz 16-bit stereo to whatever
    // the device really wants, so chunks can point straight at clip samples.
    if (Mix_OpenAudioDevice(AudioClip::kSampleRate, AUDIO_S16SYS, AudioClip::kChannels, 1024, nullptr, 0) !=
        0) {
        LogWarning(std::string("audio: cannot open the audio device, playing silently: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    return std::unique_ptr<SdlAudioOutput>(new SdlAudioOutput());
}

SdlAudioOutput::SdlAudioOutput() : serials_(kChannels, 0) {}

SdlAudioOutput::~SdlAudioOutput() {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    for (auto& [key, cached] : chunks_) Mix_FreeChunk(cached.chunk);
    chunks_.clear();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioOutput::ChunkFor(const std::shared_ptr<AudioClip>& clip) {
    auto it = chunks_.find(clip.get());
    if (it != chunks_.end()) return it->second.chunk;
    auto& samples = clip->samples();
    // QuickLoad keeps a pointer to the samples; the cache entry keeps them alive.
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(const_cast<int16_t*>(samples.data())),
                                         static_cast<Uint32>(samples.size() * sizeof(int16_t)));
    if (!chunk) return nullptr;
    chunks_[clip.get()] = {clip, chunk};
    return chunk;
}

VoiceHandle SdlAudioOutput::Start(const std::shared_ptr<AudioClip>& clip, bool loop, float gain) {
    if (!clip || clip->frames() == 0) return {};
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return {};
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) return {};
    Mix_Volume(channel, MixVolume(gain));
    serials_[static_cast<size_t>(channel)] = nextSerial_;
    return {channel, nextSerial_++};
}

bool SdlAudioOutput::Owns(VoiceHandle voice) const {
    return voice.channel >= 0 && voice.channel < kChannels &&
           serials_[static_cast<size_t>(voice.channel)] == voice.serial;
}

void SdlAudioOutput::Stop(VoiceHandle voice) {
    if (!Owns(voice)) return;
    serials_[static_cast<size_t>(voice.channel)] = 0;
    Mix_HaltChannel(voice.channel);
}

void SdlAudioOutput::Pause(VoiceHandle voice) {
    if (Owns(voice)) Mix_Pause(voice.channel);
}

void SdlAudioOutput::Resume(VoiceHandle voice) {
    if (Owns(voice)) Mix_Resume(voice.channel);
}

void SdlAudioOutput::SetGain(VoiceHandle voice, float gain) {
    if (Owns(voice)) Mix_Volume(voice.channel, MixVolume(gain));
}

int SdlAudioOutput::channelsInUse() const {
    return Mix_Playing(-1);
}

}  // namespace kiln
