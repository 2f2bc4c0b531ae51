#pragma once
#include <string>

#include "sample/sample_art.h"

namespace sample {

// Encodes the game's clip as MPEG-4 Part 2 video in an MP4 file through
// the FFmpeg libraries. False with the reason on failure.
bool EncodeClip(const GameLook& look, const std::string& path, int width, int height, int fps, int frames,
                std::string& error);

}  // namespace sample
