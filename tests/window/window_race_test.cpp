// Plays a few seconds of the race in a window on the virtual display with
// scripted touches and checks that the screenshot shows the scene.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <cstdlib>
#include <set>

#include <SDL_image.h>
#include <gtest/gtest.h>

#include "game/program_options.h"
#include "mediation/vantor_settings.h"
#include "storage/preference_store.h"

namespace {

struct Rgb {
    int r, g, b;
};

Rgb PixelAt(SDL_Surface* s, int x, int y) {
    Uint32 v = 0;
    const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    std::memcpy(&v, p, s->format->BytesPerPixel);
    Uint8 r, g, b;
    SDL_GetRGB(v, s->format, &r, &g, &b);
    return {r, g, b};
}

bool Near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}
// Sand in every environment: warm, red over blue.
bool IsSand(Rgb c) { return c.r > 120 && c.r > c.b + 30 && c.g > c.b - 10; }

TEST(WindowRace, AScreenshotAfterAFewSecondsShowsSkyAndDunes) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    const auto dir = std::filesystem::temp_directory_path() / ("sg_window_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string shot = (dir / "race.png").string();

    ProgramOptions options;
    options.race = true;
    options.autoplay = true;  // the scripted touch policy presses and releases
    options.seed = 7;
    options.screenshot = shot;
    options.screenshotAt = 5.0;
    options.dataDir = (dir / "data").string();
    // A returning player who answered the consent dialog: the race is not
    // covered. The region check goes to a closed local port.
    std::filesystem::create_directories(options.dataDir);
    {
        kiln::PreferenceStore prefs(options.dataDir + "/" + kiln::PreferenceStore::kFileName);
        prefs.SetInt("ConsentGiven", 1);
        ASSERT_TRUE(prefs.Save());
    }
    VantorSettings::Instance().RegionServiceURL = "http://127.0.0.1:1";
    ASSERT_EQ(RunWindow(options), 0);
    // The window opened with an empty compose table: the game has no text to
    // compose, and a start without it is faster.
    ASSERT_NE(std::getenv("XCOMPOSEFILE"), nullptr);
    EXPECT_STREQ(std::getenv("XCOMPOSEFILE"), "/dev/null");

    SDL_Surface* img = IMG_Load(shot.c_str());
    ASSERT_NE(img, nullptr) << IMG_GetError();
    SDL_LockSurface(img);
    // The sky is the camera's background: one flat colour across the top.
    const Rgb sky = PixelAt(img, img->w / 2, 1);
    int skyTop = 0, sand = 0, lowerPixels = 0;
    std::set<int> colours;
    for (int x = 0; x < img->w; x += 4) {
        skyTop += Near(PixelAt(img, x, 1), sky, 3);
        // The bottom strip is the test banner's (smart size: 64 pixels here).
        for (int y = img->h / 2; y < img->h - 64; y += 4) {
            const Rgb c = PixelAt(img, x, y);
            sand += IsSand(c) && !Near(c, sky, 10);
            ++lowerPixels;
        }
        for (int y = 0; y < img->h; y += 4) {
            const Rgb c = PixelAt(img, x, y);
            colours.insert((c.r / 8) << 10 | (c.g / 8) << 5 | (c.b / 8));
        }
    }
    SDL_UnlockSurface(img);
    const int columns = (img->w + 3) / 4;
    SDL_FreeSurface(img);
    EXPECT_GT(skyTop, columns * 3 / 4) << "the top row should be sky";
    EXPECT_GT(sand, lowerPixels / 10) << "the lower half should show the dunes' sand, apart from the sky";
    EXPECT_GT(colours.size(), 40u) << "a real scene has many colours";
    std::filesystem::remove_all(dir);
}

}  // namespace
