// Build-time tool: paints the game's art and synthesizes its sounds once and
// writes them into one file that the build assembles into the program.
//   sandglide_bake OUTPUT
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/art/generated_art.h"
#include "game/baked/baked_format.h"
#include "game/sounds/game_sound_synth.h"
#include "render/texture_registry.h"

namespace {

// One asset waiting to be written. Kind, name and dimensions are set when it is collected; offset
// and size only once all items are known, because the data starts after the whole entry table.
struct Item {
    baked::Entry entry;
    std::vector<uint8_t> data;
};

// Accepts at most 47 characters, so the 48-byte field keeps a zero at its end. The reader skips an
// entry whose last name byte is not zero.
bool SetName(baked::Entry& e, const std::string& name) {
    if (name.size() >= sizeof e.name) return false;
    std::memset(e.name, 0, sizeof e.name);
    std::memcpy(e.name, name.data(), name.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sandglide_bake OUTPUT\n");
        return 2;
    }
    std::vector<Item> items;

    kiln::TextureRegistry art;
    RegisterGeneratedArt(art);
    std::vector<std::string> names;
    // The names are copied out first, so Get is not called while the registry is being walked.
    art.ForEachName([&](std::string_view n) { names.emplace_back(n); });
    for (const std::string& name : names) {
        const kiln::PixelImage* image = art.Get(name);
        if (!image) continue;
        Item item{};
        if (!SetName(item.entry, name)) {
            std::fprintf(stderr, "sandglide_bake: texture name too long: %s\n", name.c_str());
            return 1;
        }
        item.entry.kind = baked::Kind::Image;
        item.entry.width = static_cast<uint32_t>(image->width);
        item.entry.height = static_cast<uint32_t>(image->height);
        item.data = image->rgba;
        items.push_back(std::move(item));
    }
    for (const GameSoundRecipe& recipe : GameSoundRecipes()) {
        const auto clip = recipe.make();
        if (!clip) continue;
        Item item{};
        if (!SetName(item.entry, recipe.name)) return 1;
        item.entry.kind = baked::Kind::Sound;
        // Sounds reuse the width and height fields for channels and sample rate. The reader
        // compares both with its own AudioClip constants and leaves out a sound that differs.
        item.entry.width = kiln::AudioClip::kChannels;
        item.entry.height = kiln::AudioClip::kSampleRate;
        const auto samples = clip->samples();
        item.data.resize(samples.size_bytes());
        std::memcpy(item.data.data(), samples.data(), samples.size_bytes());
        items.push_back(std::move(item));
    }

    baked::Header header{};
    std::memcpy(header.magic, baked::kMagic, sizeof header.magic);
    header.count = static_cast<uint32_t>(items.size());
    // Data begins after the 16-byte header and the 80-byte entries. With two items that is 16 +
    // 160 = 176, already a multiple of 16; if the first holds 100 bytes, the second moves from 276
    // up to 288.
    uint64_t offset = sizeof(baked::Header) + items.size() * sizeof(baked::Entry);
    for (Item& item : items) {
        offset = (offset + 15) / 16 * 16;
        item.entry.offset = offset;
        item.entry.size = item.data.size();
        offset += item.data.size();
    }

    // Writing goes to a side file that is renamed at the end, so a failed write does not leave a
    // half-written OUTPUT.
    const std::string temporary = std::string(argv[1]) + ".part";
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) {
        std::perror(temporary.c_str());
        return 1;
    }
    bool ok = std::fwrite(&header, sizeof header, 1, f) == 1;
    for (const Item& item : items) ok = ok && std::fwrite(&item.entry, sizeof item.entry, 1, f) == 1;
    uint64_t at = sizeof(baked::Header) + items.size() * sizeof(baked::Entry);
    static const uint8_t zeros[16] = {};
    for (const Item& item : items) {
        // Fills the gap up to the aligned offset. It is at most 15 bytes, so the 16 zeros suffice,
        // and a gap of 0 writes nothing and still compares equal.
        ok = ok && std::fwrite(zeros, 1, item.entry.offset - at, f) == item.entry.offset - at;
        ok = ok && std::fwrite(item.data.data(), 1, item.data.size(), f) == item.data.size();
        at = item.entry.offset + item.data.size();
    }
    // fclose stands first so that the file is closed even after a failed write. Its result counts
    // because buffered bytes may only reach the disk here.
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), argv[1]) != 0) {
        std::fprintf(stderr, "sandglide_bake: cannot write %s\n", argv[1]);
        std::remove(temporary.c_str());
        return 1;
    }
    std::printf("sandglide_bake: %zu assets, %.1f MB\n", items.size(), static_cast<double>(at) / 1e6);
    return 0;
}
