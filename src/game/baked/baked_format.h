#pragma once
// Layout of the game's baked assets, written by the baking tool at build
// time and read in place by the program: a header, a table of entries, then
// each entry's data at a 16-byte aligned offset from the start.
#include <cstdint>

namespace baked {

inline constexpr char kMagic[8] = {'S', 'G', 'B', 'A', 'K', 'E', '1', '\0'};

enum class Kind : uint32_t { Image = 1, Sound = 2 };

struct Header {
    char magic[8];
    uint32_t count;
    uint32_t reserved;
};

struct Entry {
    char name[48];  // zero-terminated
    Kind kind;
    uint32_t width;   // images: pixels; sounds: channels
    uint32_t height;  // images: pixels; sounds: sample rate
    uint32_t reserved;
    uint64_t offset;
    uint64_t size;  // bytes: RGBA rows for images, interleaved int16 for sounds
};

}  // namespace baked
