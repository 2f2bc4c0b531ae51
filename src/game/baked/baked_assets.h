#pragma once
#include <cstdint>
#include <span>
#include <string_view>

// The art and sounds the build generated once and built into the program
// (nothing is painted or synthesized at start-up). Empty results when the
// program was built without them.
namespace baked {

struct Image {
    std::string_view name;
    int width = 0;
    int height = 0;
    std::span<const uint8_t> rgba;  // rows top to bottom, straight alpha
};

// All the baked bytes, where the program file is mapped read-only.
std::span<const uint8_t> Blob();
// Every baked image, in name order.
std::span<const Image> Images();
// Interleaved 16-bit stereo at the clip sample rate; empty if not baked.
std::span<const int16_t> Sound(std::string_view name);

}  // namespace baked
