/*
 * Binds SDL2_mixer at run time and plays clips on its channels. Start finds or makes the clip's
 * chunk, lets the mixer pick a channel and stamps that channel with a new serial. The handle it
 * returns carries both numbers, and Stop, Pause, Resume and SetGain first ask Owns whether they
 * still match. Chunks stay cached until the output is destroyed.
 */
#include "audio/sdl_audio_output.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/audio_clip.h"
#include "device/log.h"
#include "device/shared_library.h"

namespace kiln {
namespace {

// SDL2_mixer is opened with the device, not at program start: the window's
// first frame does not wait for it and headless runs never load it.
struct Mixer {
    SharedLibrary library{"libSDL2_mixer-2.0.so.0"};
    decltype(&::Mix_OpenAudioDevice) OpenAudioDevice = nullptr;
    decltype(&::Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&::Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&::Mix_QuickLoad_RAW) QuickLoad_RAW = nullptr;
    decltype(&::Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&::Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
    decltype(&::Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&::Mix_Pause) Pause = nullptr;
    decltype(&::Mix_Resume) Resume = nullptr;
    decltype(&::Mix_Volume) Volume = nullptr;
    decltype(&::Mix_Playing) Playing = nullptr;
    bool ok = false;

    Mixer() {
        // The chain stops at the first name that fails to bind and leaves the later pointers null,
        // so nothing may be called through Mixer unless ok is true. Open checks this before any
        // output exists.
        ok = library.Bind(OpenAudioDevice, "Mix_OpenAudioDevice") &&
             library.Bind(AllocateChannels, "Mix_AllocateChannels") && library.Bind(CloseAudio, "Mix_CloseAudio") &&
             library.Bind(QuickLoad_RAW, "Mix_QuickLoad_RAW") && library.Bind(FreeChunk, "Mix_FreeChunk") &&
             library.Bind(PlayChannelTimed, "Mix_PlayChannelTimed") && library.Bind(HaltChannel, "Mix_HaltChannel") &&
             library.Bind(Pause, "Mix_Pause") && library.Bind(Resume, "Mix_Resume") &&
             library.Bind(Volume, "Mix_Volume") && library.Bind(Playing, "Mix_Playing");
    }
};

// Loaded once per process, on the first device opened.
const Mixer& Mix() {
    static const Mixer mixer;
    return mixer;
}
int MixVolume(float gain) {
    // The comparison also turns NaN into silence. With MIX_MAX_VOLUME at 128, a gain of 0.5 gives
    // 64 and 1.7 is held at 128.
    const float g = gain > 0.0f ? std::min(gain, 1.0f) : 0.0f;
    return static_cast<int>(std::lround(g * MIX_MAX_VOLUME));
}
}  // namespace

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Open() {
    if (!Mix().ok) {
        LogWarning("audio: no sound mixer, playing silently: " + Mix().library.error());
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        LogWarning(std::string("audio: no audio device, playing silently: ") + SDL_GetError());
        return nullptr;
    }
    // No allowed changes: SDL converts our 44.1 kHz 16-bit stereo to whatever
    // the device really wants, so chunks can point straight at clip samples.
    if (Mix().OpenAudioDevice(AudioClip::kSampleRate, AUDIO_S16SYS, AudioClip::kChannels, 1024, nullptr, 0) !=
        0) {
        LogWarning(std::string("audio: cannot open the audio device, playing silently: ") + SDL_GetError());
        // SDL counts subsystem starts, so the successful init above needs its own quit on this
        // path; otherwise the destructor does it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // Must be the same count that sizes serials_, since channel numbers index that vector.
    Mix().AllocateChannels(kChannels);
    return std::unique_ptr<SdlAudioOutput>(new SdlAudioOutput());
}

SdlAudioOutput::SdlAudioOutput() : serials_(kChannels, 0) {}

SdlAudioOutput::~SdlAudioOutput() {
    // Playback has to end before chunks_ is cleared: the chunks point into clip samples, and the
    // cache may hold the last reference to a clip.
    Mix().HaltChannel(-1);
    Mix().CloseAudio();
    for (auto& [key, cached] : chunks_) Mix().FreeChunk(cached.chunk);
    chunks_.clear();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioOutput::ChunkFor(const std::shared_ptr<AudioClip>& clip) {
    // The raw address is a sound key because the entry's shared_ptr keeps the clip alive, so no
    // other clip can take that address while it is cached.
    auto it = chunks_.find(clip.get());
    if (it != chunks_.end()) return it->second.chunk;
    const std::span<const int16_t> samples = clip->samples();
    // QuickLoad keeps a pointer to the samples; the cache entry keeps them alive.
    Mix_Chunk* chunk = Mix().QuickLoad_RAW(reinterpret_cast<Uint8*>(const_cast<int16_t*>(samples.data())),
                                         static_cast<Uint32>(samples.size() * sizeof(int16_t)));
    if (!chunk) return nullptr;
    chunks_[clip.get()] = {clip, chunk};
    return chunk;
}

VoiceHandle SdlAudioOutput::Start(const std::shared_ptr<AudioClip>& clip, bool loop, float gain) {
    if (!clip || clip->frames() == 0) return {};
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return {};
    // The first -1 asks for any free channel, the loop count is -1 for endless or 0 for one pass,
    // and the last -1 sets no time limit. With all 32 channels busy the mixer returns -1 and the
    // caller gets an empty handle.
    const int channel = Mix().PlayChannelTimed(-1, chunk, loop ? -1 : 0, -1);
    if (channel < 0 || channel >= kChannels) return {};
    Mix().Volume(channel, MixVolume(gain));
    // Overwriting the serial retires the channel's previous handle. If channel 3 held serial 5 and
    // now gets 9, a late Stop with {3, 5} fails in Owns and leaves the new sound alone.
    serials_[static_cast<size_t>(channel)] = nextSerial_;
    return {channel, nextSerial_++};
}

// A voice that ended by itself still passes until its channel is reused, because the serial
// changes only in Start and Stop.
bool SdlAudioOutput::Owns(VoiceHandle voice) const {
    return voice.channel >= 0 && voice.channel < kChannels &&
           serials_[static_cast<size_t>(voice.channel)] == voice.serial;
}

void SdlAudioOutput::Stop(VoiceHandle voice) {
    if (!Owns(voice)) return;
    // Serials start at 1, so 0 marks a channel without an owner and a second Stop with the same
    // handle does nothing.
    serials_[static_cast<size_t>(voice.channel)] = 0;
    Mix().HaltChannel(voice.channel);
}

void SdlAudioOutput::Pause(VoiceHandle voice) {
    if (Owns(voice)) Mix().Pause(voice.channel);
}

void SdlAudioOutput::Resume(VoiceHandle voice) {
    if (Owns(voice)) Mix().Resume(voice.channel);
}

void SdlAudioOutput::SetGain(VoiceHandle voice, float gain) {
    if (Owns(voice)) Mix().Volume(voice.channel, MixVolume(gain));
}

int SdlAudioOutput::channelsInUse() const {
    return Mix().Playing(-1);
}

}  // namespace kiln
