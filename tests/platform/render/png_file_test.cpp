// The PNG writer's files decode (with the system's PNG decoder) to exactly
// the pixels written, opaque and translucent.
#include "render/png_file.h"

#include <unistd.h>

#include <filesystem>
#include <string>

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace kiln {
namespace {

// Gives each channel its own formula so that swapped channels, shifted rows or mixed-up columns
// change the bytes. Values wrap at 256. Pixel (2, 1) is red 15, green 13, blue 15, and alpha 65
// when translucent.
PixelImage Pattern(int w, int h, bool translucent) {
    PixelImage img(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &img.rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>(x * 7 + y);
            p[1] = static_cast<uint8_t>(y * 13);
            p[2] = static_cast<uint8_t>((x ^ y) * 5);
            p[3] = translucent ? static_cast<uint8_t>(x * 31 + y * 3) : 255;
        }
    }
    return img;
}

// The image data as a strict decoder sees it: the IDAT chunks joined make
// one zlib stream whose checksum holds. False when it does not inflate.
bool ImageDataInflates(const std::string& path, size_t expectedBytes) {
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators deliver the raw bytes, whitespace included. The extra parentheses
    // keep the line from being read as a function declaration.
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint8_t> stream;
    // Starts behind the 8-byte signature. A chunk is a 4-byte length, a 4-byte type, the data and
    // a 4-byte checksum, so 12 bytes must remain for even an empty one.
    for (size_t at = 8; at + 12 <= file.size();) {
        // The length is stored with its highest byte first and counts the data alone.
        const size_t length = static_cast<size_t>(file[at]) << 24 | static_cast<size_t>(file[at + 1]) << 16 |
                              static_cast<size_t>(file[at + 2]) << 8 | file[at + 3];
        if (std::equal(file.begin() + static_cast<long>(at) + 4, file.begin() + static_cast<long>(at) + 8, "IDAT"))
            stream.insert(stream.end(), file.begin() + static_cast<long>(at) + 8,
                          file.begin() + static_cast<long>(at + 8 + length));
        // Steps over the data and the 12 bytes around it: the 13-byte header chunk at 8 is
        // followed by a chunk at 33.
        at += 12 + length;
    }
    // One spare byte lets data that is a byte too long inflate and then fail the size comparison;
    // anything longer fails for lack of room.
    std::vector<uint8_t> raw(expectedBytes + 1);
    // Goes in as the room available and comes back as the number of bytes inflated. The call also
    // checks the stream's checksum.
    uLongf size = static_cast<uLongf>(raw.size());
    return uncompress(raw.data(), &size, stream.data(), static_cast<uLong>(stream.size())) == Z_OK &&
           size == expectedBytes;
}

TEST(PngFile, DecodesToThePixelsWritten) {
    // The process id keeps test runs that happen at the same time out of each other's files.
    const auto dir = std::filesystem::temp_directory_path() / ("sg_png_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    struct Case {
        int w, h;
        bool translucent;
    };
    // The larger ones are deflated in bands, one ending exactly on the last row.
    for (const Case c : {Case{1, 1, false}, Case{37, 5, false}, Case{64, 48, true}, Case{3, 200, true},
                         Case{1280, 720, false}, Case{1280, 62, false}, Case{700, 400, true}}) {
        const PixelImage img = Pattern(c.w, c.h, c.translucent);
        const std::string path = (dir / "p.png").string();
        std::string error;
        ASSERT_TRUE(WritePng(path, img, error)) << error;
        // A row in the stream is one filter byte plus 3 bytes per pixel when opaque or 4 when
        // translucent. 37 opaque pixels take 112 bytes, and 5 such rows 560.
        const size_t rowBytes = static_cast<size_t>(c.w) * (c.translucent ? 4 : 3) + 1;
        EXPECT_TRUE(ImageDataInflates(path, rowBytes * static_cast<size_t>(c.h))) << c.w << "x" << c.h;
        SDL_Surface* loaded = IMG_Load(path.c_str());
        ASSERT_NE(loaded, nullptr) << IMG_GetError();
        // Opaque files load without alpha, so both kinds are brought to one layout that matches
        // the pattern's red, green, blue, alpha bytes on a little-endian machine.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(rgba, nullptr);
        ASSERT_EQ(rgba->w, c.w);
        ASSERT_EQ(rgba->h, c.h);
        // Differences are counted and checked once per image, so a broken writer gives one message
        // instead of thousands.
        int wrong = 0;
        for (int y = 0; y < c.h; ++y) {
            const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
            for (int i = 0; i < c.w * 4; ++i) wrong += row[i] != img.rgba[static_cast<size_t>(y) * c.w * 4 + i];
        }
        SDL_FreeSurface(rgba);
        EXPECT_EQ(wrong, 0) << c.w << "x" << c.h << (c.translucent ? " translucent" : " opaque");
    }
    std::filesystem::remove_all(dir);
}

// A window's frame arrives as BGRA rows and is written as RGB: every width
// packs its pixels right, whether they fall in whole steps of the packing
// loop or in its remainder.
TEST(PngFile, BgraRowsDecodeToTheirRgb) {
    const auto dir = std::filesystem::temp_directory_path() / ("sg_png_bgra_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "frame.png").string();
    for (const int w : {1, 4, 5, 6, 7, 10, 37, 1280}) {
        const int h = 40;
        const PixelImage img = Pattern(w, h, false);
        {
            PngWriter writer(path, w, h, /*alpha=*/false, PngWriter::Order::Bgra);
            std::vector<uint8_t> row(static_cast<size_t>(w) * 4);
            for (int y = 0; y < h; ++y) {
                const uint8_t* from = &img.rgba[static_cast<size_t>(y) * w * 4];
                for (int x = 0; x < w; ++x) {
                    // Red and blue trade places on the way in, so the decoded file matches the
                    // pattern only if the writer swaps them back.
                    row[x * 4] = from[x * 4 + 2];
                    row[x * 4 + 1] = from[x * 4 + 1];
                    row[x * 4 + 2] = from[x * 4];
                    row[x * 4 + 3] = 0;  // a window's frame carries no alpha worth keeping
                }
                // The same buffer is refilled for the next row, so the writer cannot rely on its
                // contents after the call returns.
                writer.WriteRow(row.data());
            }
            // The file is complete only after Finish, so this has to come before the loading
            // below.
            ASSERT_TRUE(writer.Finish()) << writer.error();
        }
        SDL_Surface* loaded = IMG_Load(path.c_str());
        ASSERT_NE(loaded, nullptr) << IMG_GetError();
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(rgba, nullptr);
        ASSERT_EQ(rgba->w, w);
        int wrong = 0;
        for (int y = 0; y < h; ++y) {
            const auto* got = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
            const uint8_t* want = &img.rgba[static_cast<size_t>(y) * w * 4];
            // Alpha is compared as well: the pattern has 255 while the rows carried 0, so the
            // fourth byte must not have reached the file.
            for (int i = 0; i < w * 4; ++i) wrong += got[i] != want[i];
        }
        SDL_FreeSurface(rgba);
        EXPECT_EQ(wrong, 0) << "width " << w;
    }
    std::filesystem::remove_all(dir);
}

TEST(PngFile, ReportsWhatCannotBeWritten) {
    std::string error;
    // The folder does not exist; the failure must come back as false together with a message.
    EXPECT_FALSE(WritePng("/nonexistent-folder/x.png", Pattern(4, 4, false), error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(WritePng("/tmp/never.png", PixelImage(), error)) << "no pixels, no file";
    EXPECT_FALSE(std::filesystem::exists("/tmp/never.png"));
}

}  // namespace
}  // namespace kiln
