/*
 * Finds images and sounds inside the blob linked into the program. The first call to Images or
 * Sound checks the header and each entry and builds a table that later calls share. Names, pixels
 * and samples are views into the blob, so they stay valid while the program runs. A bad header
 * gives an empty table, which callers see as no assets.
 */
#include "game/baked/baked_assets.h"

#include <cstring>
#include <string>
#include <vector>

#include "audio/audio_clip.h"
#include "game/baked/baked_format.h"

// The blob the build assembled into the program (baked_blob.S).
extern "C" const unsigned char sg_baked_assets_begin[];
extern "C" const unsigned char sg_baked_assets_end[];

namespace baked {
namespace {

struct Table {
    std::vector<Image> images;
    std::vector<std::pair<std::string_view, std::span<const int16_t>>> sounds;
};

// Reads the entry table once; the data stays where it is.
const Table& Read() {
    static const Table table = [] {
        Table t;
        const unsigned char* begin = sg_baked_assets_begin;
        const size_t size = static_cast<size_t>(sg_baked_assets_end - sg_baked_assets_begin);
        if (size < sizeof(Header)) return t;
        Header header;
        std::memcpy(&header, begin, sizeof header);
        if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0) return t;
        // Dividing the space left avoids a product that could overflow: 176 bytes leave 160 after
        // the header, room for two entries.
        if (header.count > (size - sizeof(Header)) / sizeof(Entry)) return t;
        const auto* entries = reinterpret_cast<const Entry*>(begin + sizeof(Header));
        for (uint32_t i = 0; i < header.count; ++i) {
            const Entry& e = entries[i];
            // Comparing with size - e.offset cannot wrap as offset + size could. The last name
            // byte must be zero because the string_view below scans for the terminator. A bad
            // entry is skipped and the rest are still read.
            if (e.offset > size || e.size > size - e.offset || e.name[sizeof e.name - 1] != '\0') continue;
            const unsigned char* data = begin + e.offset;
            const std::string_view name(e.name);
            if (e.kind == Kind::Image && e.size == static_cast<uint64_t>(e.width) * e.height * 4) {
                t.images.push_back({name, static_cast<int>(e.width), static_cast<int>(e.height),
                                    std::span<const uint8_t>(data, e.size)});
            } else if (e.kind == Kind::Sound && e.width == kiln::AudioClip::kChannels &&
                       e.height == kiln::AudioClip::kSampleRate && e.offset % alignof(int16_t) == 0) {
                t.sounds.emplace_back(name, std::span<const int16_t>(reinterpret_cast<const int16_t*>(data),
                                                                     e.size / sizeof(int16_t)));
            }
        }
        return t;
    }();
    return table;
}

}  // namespace

std::span<const uint8_t> Blob() {
    return {sg_baked_assets_begin, static_cast<size_t>(sg_baked_assets_end - sg_baked_assets_begin)};
}

std::span<const Image> Images() { return Read().images; }

std::span<const int16_t> Sound(std::string_view name) {
    // Scans in table order, so the first of two equal names wins.
    for (const auto& [n, samples] : Read().sounds) {
        if (n == name) return samples;
    }
    return {};
}

}  // namespace baked
