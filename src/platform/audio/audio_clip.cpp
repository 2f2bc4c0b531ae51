/*
 * Builds clips of one sample format from WAV files, mono floats or ready stereo samples. Load
 * checks the header bytes, LoadWav decodes through SDL, and ConvertToClipFormat changes rate,
 * layout and channel count. Every route ends in the constructor, which trims the samples to whole
 * frames and sets view_, the span that frames() and samples() read.
 */
#include "audio/audio_clip.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "device/log.h"

namespace kiln {
namespace {

// Converts any SDL sample layout to the clip format. Empty on failure.
std::vector<int16_t> ConvertToClipFormat(const uint8_t* data, size_t bytes, SDL_AudioFormat format,
                                         int channels, int rate) {
    std::vector<int16_t> out;
    SDL_AudioStream* stream = SDL_NewAudioStream(format, static_cast<Uint8>(channels), rate, AUDIO_S16SYS,
                                                 AudioClip::kChannels, AudioClip::kSampleRate);
    if (!stream) return out;
    // The flush makes the stream give up samples its resampler still holds back; without it the
    // end of the sound would be missing.
    if (SDL_AudioStreamPut(stream, data, static_cast<int>(bytes)) == 0 && SDL_AudioStreamFlush(stream) == 0) {
        const int available = SDL_AudioStreamAvailable(stream);
        out.resize(static_cast<size_t>(available) / sizeof(int16_t));
        const int got = SDL_AudioStreamGet(stream, out.data(), available);
        out.resize(got > 0 ? static_cast<size_t>(got) / sizeof(int16_t) : 0);
        // Keeps whole stereo frames only: 5 samples become 4.
        out.resize(out.size() - out.size() % AudioClip::kChannels);
    }
    SDL_FreeAudioStream(stream);
    return out;
}

std::string BaseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    // "sounds/coin.wav" gives "coin", while ".wav" stays whole because its dot is at index 0.
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

std::shared_ptr<AudioClip> LoadWav(const std::string& path) {
    SDL_AudioSpec wavFormat;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &wavFormat, &buffer, &length)) {
        LogError("audio: cannot read WAV " + path + ": " + SDL_GetError());
        return nullptr;
    }
    auto samples = ConvertToClipFormat(buffer, length, wavFormat.format, wavFormat.channels, wavFormat.freq);
    // The converted samples are a separate copy, so SDL's buffer is freed here, ahead of the
    // failure return below.
    SDL_FreeWAV(buffer);
    // Empty output counts as a failure only if the WAV held data; one without data becomes a clip
    // of zero frames.
    if (samples.empty() && length > 0) {
        LogError("audio: cannot convert WAV " + path);
        return nullptr;
    }
    return std::make_shared<AudioClip>(BaseName(path), std::move(samples));
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<int16_t> samples)
    : name_(std::move(name)), samples_(std::move(samples)) {
    samples_.resize(samples_.size() - samples_.size() % kChannels);
    view_ = samples_;
}

std::shared_ptr<AudioClip> AudioClip::FromStaticStereo(std::string name, std::span<const int16_t> samples) {
    auto clip = std::make_shared<AudioClip>(std::move(name), std::vector<int16_t>());
    // The constructor left view_ over an empty vector; it is now aimed at the caller's data, with
    // an odd last sample left out.
    clip->view_ = samples.first(samples.size() - samples.size() % kChannels);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromStereo(std::string name, std::vector<int16_t> samples) {
    return std::make_shared<AudioClip>(std::move(name), std::move(samples));
}

std::shared_ptr<AudioClip> AudioClip::FromMono(std::string name, const std::vector<float>& mono) {
    std::vector<int16_t> samples(mono.size() * kChannels);
    for (size_t i = 0; i < mono.size(); ++i) {
        float v = mono[i];
        // NaN is the only value unequal to itself. It has to go before the clamp, which would let
        // it through to lround.
        if (!(v == v)) v = 0.0f;  // NaN
        v = std::clamp(v, -1.0f, 1.0f);
        // Scaling by 32767 keeps both ends in range: 1.0 gives 32767, -1.0 gives -32767 and 0.5
        // rounds to 16384.
        const auto s = static_cast<int16_t>(std::lround(v * 32767.0f));
        samples[i * 2] = s;
        samples[i * 2 + 1] = s;
    }
    return std::make_shared<AudioClip>(std::move(name), std::move(samples));
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
    char magic[4] = {};
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        LogError("audio: cannot open " + path);
        return nullptr;
    }
    const size_t got = std::fread(magic, 1, sizeof magic, f);
    std::fclose(f);
    // The length check turns away files shorter than four bytes.
    if (got == 4 && std::memcmp(magic, "RIFF", 4) == 0) return LoadWav(path);
    LogError("audio: not a WAV file: " + path);
    return nullptr;
}

}  // namespace kiln
