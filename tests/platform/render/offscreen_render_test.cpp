/*
 * Renders small scenes into an offscreen image and checks single pixels, pixel counts and counters
 * against values worked out by hand. A test fills a world, calls Step, which also draws a frame
 * through the render service added to the world, and then looks at that frame with ReadFrame.
 * Changes to a sprite, the camera or a texture therefore show up after the next Step and not
 * before. The fog settings and the texture registry are shared by the whole process, so tests put
 * the fog switch back and remove the names they registered.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "core/entity.h"
#include "core/world.h"
#include "render/camera.h"
#include "render/mesh_renderer.h"
#include "render/render_backend.h"
#include "render/particle_system.h"
#include "render/render_service.h"
#include "render/render_settings.h"
#include "render/sprite.h"
#include "render/texture_registry.h"
#include "device/mapped_file.h"
#include "support/temp_folder.h"

namespace kiln {
namespace {

// A 200x100 offscreen output looking at the origin, 10 units high.
class OffscreenRender : public ::testing::Test {
protected:
    void SetUp() override {
        // Fog would tint the sprites and break the exact colour comparisons, so it is off here and
        // TearDown switches it on again for whatever runs next in the process.
        RenderSettings::Current().fog = false;
        Entity& cam = world.Create("Camera");
        cam.SetTag("MainCamera");
        cam.transform().SetPosition({0, 0, -10});
        camera = &cam.Add<Camera>();
        // Half the view's height: 100 pixels over 10 units give 10 pixels per unit, so x runs from
        // -10 to 10 and the origin falls on pixel (100, 50).
        camera->orthographicSize = 5.0f;
        camera->backgroundColor = ColorFromBytes(40, 120, 200);
        world.AddService(render);
    }
    void TearDown() override { RenderSettings::Current().fog = true; }

    // The sprite is centred on the given position and its size is in world units. The returned
    // reference lets a test change the sprite before the next Step draws it.
    Sprite& AddSprite(glm::vec3 at, Color color, glm::vec2 size) {
        Entity& e = world.Create("Sprite");
        e.transform().SetPosition(at);
        Sprite& s = e.Add<Sprite>();
        s.color = color;
        s.size = size;
        return s;
    }
    glm::ivec3 Pixel(const PixelImage& img, int x, int y) {
        const Color c = img.At(x, y);
        // Rounding matters: a byte stored as a fraction and multiplied back can land just under
        // its whole number, and plain truncation would then read one too low.
        return glm::ivec3(glm::round(glm::vec3(c) * 255.0f));
    }
    // Columns of row y whose colour is c.
    int CountRow(const PixelImage& img, int y, glm::ivec3 c) {
        int n = 0;
        // The comparison gives one bool for the whole vector, which adds 0 or 1. Matches need not
        // be adjacent, so the result is a width only when a single shape in the row has that
        // colour.
        for (int x = 0; x < img.width; ++x) n += Pixel(img, x, y) == c;
        return n;
    }

    World world;
    RenderService render{RenderConfig{.width = 200, .height = 100, .offscreen = true}};
    Camera* camera = nullptr;
};

TEST_F(OffscreenRender, ClearsToTheCameraBackgroundAndDrawsSpritesBySortingOrder) {
    ASSERT_TRUE(render.ok()) << render.error();
    Sprite& low = AddSprite({0, 0, 0}, ColorFromBytes(255, 0, 0), {4, 4});
    Sprite& high = AddSprite({1, 0, 0}, ColorFromBytes(0, 255, 0), {4, 4});
    // The sprite created first gets the larger order, so drawing in order of creation would put
    // green on top and fail the check at the centre.
    low.sortingOrder = 5;
    high.sortingOrder = 2;
    world.Step(1.0 / 60.0);
    const PixelImage img = render.ReadFrame();
    ASSERT_EQ(img.width, 200);
    EXPECT_EQ(Pixel(img, 2, 2), glm::ivec3(40, 120, 200));
    // 10 px per unit: the red sprite (higher order) covers the overlap.
    EXPECT_EQ(Pixel(img, 100, 50), glm::ivec3(255, 0, 0));
    // Red spans x from -2 to 2, pixels 80 to 120, and green spans -1 to 3, pixels 90 to 130.
    // Column 125 is thus covered by green alone.
    EXPECT_EQ(Pixel(img, 125, 50), glm::ivec3(0, 255, 0));
}

TEST_F(OffscreenRender, ASpriteTurningAboutItsYAxisNarrowsOnScreen) {
    const glm::ivec3 white(255, 255, 255);
    Sprite& coin = AddSprite({0, 0, 0}, Color(1.0f), {4, 4});
    world.Step(1.0 / 60.0);
    EXPECT_NEAR(CountRow(render.ReadFrame(), 50, white), 40, 1);
    // The width on screen shrinks with the cosine of the turn: 4 units * 10 pixels * cos 60 = 20.
    // At 90 degrees the sprite is edge-on and at most a stray column may remain.
    coin.transform().SetRotation(glm::angleAxis(glm::radians(60.0f), glm::vec3(0, 1, 0)));
    world.Step(1.0 / 60.0);
    EXPECT_NEAR(CountRow(render.ReadFrame(), 50, white), 20, 1);
    coin.transform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    world.Step(1.0 / 60.0);
    EXPECT_LE(CountRow(render.ReadFrame(), 50, white), 1);
}

TEST_F(OffscreenRender, CameraPositionAndSizeFrameTheView) {
    AddSprite({0, 0, 0}, Color(1.0f), {2, 2});
    // With the view starting at x = 0, the sprite from -1 to 1 is cut in half. The visible unit
    // takes 20 pixels, columns 0 to 19, which is why column 5 is white.
    camera->transform().SetPosition({5, 0, -10});
    camera->orthographicSize = 2.5f;  // 20 px per unit, x from 0 to 10
    world.Step(1.0 / 60.0);
    const PixelImage img = render.ReadFrame();
    EXPECT_EQ(CountRow(img, 50, glm::ivec3(255)), 20);
    EXPECT_EQ(Pixel(img, 5, 50), glm::ivec3(255));
}

TEST_F(OffscreenRender, FarObjectsTakeTheFogColour) {
    // Undoes the fixture's setting for this test. Black fog leaves just the faded white of the
    // sprite, so the red channel alone shows how much survives: 255 * exp(-1) is about 93.8.
    RenderSettings::Current().fog = true;
    RenderSettings::Current().fogColor = Color(0, 0, 0, 1);
    RenderSettings::Current().fogDensity = 0.1f;
    AddSprite({0, 0, 10}, Color(1.0f), {4, 4});
    world.Step(1.0 / 60.0);
    // exp(-1) of white remains.
    EXPECT_NEAR(Pixel(render.ReadFrame(), 100, 50).r, 94, 2);
}

TEST_F(OffscreenRender, MeshTrianglesDrawWithTheirMaterialAndReportWorldBounds) {
    Entity& e = world.Create("Hill");
    // The entity's position shifts the 10 by 5 mesh to x from -5 to 5 and y from -5 to 0, the
    // lower half of the view. Image rows count downwards, so row 75 is y = -2.5 on the mesh and
    // row 25 is y = 2.5 in the open background.
    e.transform().SetPosition({-5, -5, 0});
    MeshRenderer& m = e.Add<MeshRenderer>();
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{0, 0}, {10, 0}, {10, 5}, {0, 5}};
    mesh->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Two triangles share the diagonal from vertex 0 to vertex 2 and together make up the
    // rectangle.
    mesh->indices = {0, 1, 2, 0, 2, 3};
    m.mesh = mesh;
    m.material = std::make_shared<Material>(Material{"", ColorFromBytes(220, 180, 90)});
    world.Step(1.0 / 60.0);
    const PixelImage img = render.ReadFrame();
    EXPECT_EQ(Pixel(img, 100, 75), glm::ivec3(220, 180, 90));
    EXPECT_EQ(Pixel(img, 100, 25), glm::ivec3(40, 120, 200));
    // The bounds are in world space: the local corners (0, 0) and (10, 5) moved by the entity's
    // position. The vertices have no depth of their own, so z stays at 0.
    const Bounds b = m.worldBounds();
    EXPECT_EQ(b.min, glm::vec3(-5, -5, 0));
    EXPECT_EQ(b.max, glm::vec3(5, 0, 0));
}

TEST_F(OffscreenRender, TexturesComeFromTheRegistryByName) {
    PixelImage checker(2, 1);
    checker.Set(0, 0, ColorFromBytes(255, 255, 0));
    checker.Set(1, 0, ColorFromBytes(0, 0, 255));
    TextureRegistry::Shared().Register("test_checker", checker);
    // Two texels stretch over 80 pixels, columns 60 to 140, with their centres at 80 and 120. The
    // probes at 70 and 130 lie outside those centres, where blending between the texels cannot
    // change the colour.
    Sprite& s = AddSprite({0, 0, 0}, Color(1.0f), {8, 8});
    s.texture = "test_checker";
    world.Step(1.0 / 60.0);
    PixelImage img = render.ReadFrame();
    EXPECT_EQ(Pixel(img, 70, 50), glm::ivec3(255, 255, 0));
    EXPECT_EQ(Pixel(img, 130, 50), glm::ivec3(0, 0, 255));
    // Mirroring swaps the two halves, so the probe that read yellow now reads blue without the
    // texture being registered again.
    s.flipX = true;
    world.Step(1.0 / 60.0);
    img = render.ReadFrame();
    EXPECT_EQ(Pixel(img, 70, 50), glm::ivec3(0, 0, 255));
    TextureRegistry::Shared().Remove("test_checker");
}

// A texture already uploaded sends only the part marked changed; one
// registered again (the same size or grown) goes up whole. Both with our
// filler and with SDL's own renderer.
TEST(TextureUpload, OnlyTheChangedPartGoesUpAndARegisteredTextureWhole) {
    for (const bool directFill : {true, false}) {
        SCOPED_TRACE(directFill ? "our filler" : "SDL renderer");
        RenderSettings::Current().fog = false;
        // Built inside the loop because the way of filling is fixed by the configuration. The
        // fixture's service has a single configuration, so this test sets up its own world and
        // camera.
        RenderService render(RenderConfig{.width = 200, .height = 100, .offscreen = true, .directFill = directFill});
        ASSERT_TRUE(render.ok()) << render.error();
        World world;
        Entity& cam = world.Create("Camera");
        cam.SetTag("MainCamera");
        cam.transform().SetPosition({0, 0, -10});
        Camera& camera = cam.Add<Camera>();
        camera.orthographicSize = 5.0f;
        camera.backgroundColor = ColorFromBytes(40, 120, 200);
        world.AddService(render);
        // 16 x 16 texels over 80 x 80 pixels: clear on the left, yellow on the right.
        PixelImage image(16, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 8; x < 16; ++x) image.Set(x, y, ColorFromBytes(255, 255, 0));
        TextureRegistry& registry = TextureRegistry::Shared();
        registry.Register("test_parts", image);
        Entity& e = world.Create("Sprite");
        Sprite& s = e.Add<Sprite>();
        s.size = {8, 8};
        s.texture = "test_parts";
        world.Step(1.0 / 60.0);
        const auto pixel = [](const PixelImage& img, int x, int y) {
            return glm::ivec3(glm::round(glm::vec3(img.At(x, y)) * 255.0f));
        };
        // Each texel covers 5 pixels from column 60 on, so column 77 is the middle of texel 3:
        // (77.5 - 60) / 5 = 3.5. It is still clear here and shows the background.
        EXPECT_EQ(pixel(render.ReadFrame(), 77, 50), glm::ivec3(40, 120, 200));

        // Blue into four columns of the clear half.
        PixelImage* pixels = registry.MutablePixels("test_parts");
        ASSERT_NE(pixels, nullptr);
        for (int y = 4; y < 12; ++y)
            for (int x = 2; x < 6; ++x) pixels->Set(x, y, ColorFromBytes(0, 0, 255));
        // A copy of its own, taken so that the same picture can be registered again later and
        // compared with the partly uploaded one.
        const PixelImage changed = *pixels;
        // The backend's counter keeps running, so each check takes the difference across one Step.
        uint64_t uploaded = render.backend().uploadedPixels();
        // The rectangle is x, y, width, height and must cover the texels just written: columns 2
        // to 5 and rows 4 to 11. That makes 32 texels to send instead of 256.
        registry.MarkChanged("test_parts", {2, 4, 4, 8});
        world.Step(1.0 / 60.0);
        EXPECT_EQ(render.backend().uploadedPixels() - uploaded, 4u * 8u);
        const PixelImage partly = render.ReadFrame();
        EXPECT_EQ(pixel(partly, 77, 50), glm::ivec3(0, 0, 255));
        EXPECT_EQ(pixel(partly, 122, 50), glm::ivec3(255, 255, 0));
        // Column 62 is the middle of texel 0, outside the changed part, and must still be clear.
        // Column 122 does the same for the yellow half at texel 12.
        EXPECT_EQ(pixel(partly, 62, 50), glm::ivec3(40, 120, 200));

        uploaded = render.backend().uploadedPixels();
        // The size and the pixels are the same as before, yet registering counts as a new picture:
        // all 256 texels go up again and the frame must come out identical byte for byte.
        registry.Register("test_parts", changed);
        world.Step(1.0 / 60.0);
        EXPECT_EQ(render.backend().uploadedPixels() - uploaded, 16u * 16u);
        const PixelImage whole = render.ReadFrame();
        EXPECT_EQ(partly.rgba, whole.rgba) << "a part uploaded draws as the whole texture does";

        uploaded = render.backend().uploadedPixels();
        // A texture that grew cannot reuse its old size, so the full 512 texels are expected.
        registry.Register("test_parts", PixelImage(32, 16));
        world.Step(1.0 / 60.0);
        EXPECT_EQ(render.backend().uploadedPixels() - uploaded, 32u * 16u);
        registry.Remove("test_parts");
        RenderSettings::Current().fog = true;
    }
}

// Painting is paid before the frame that first shows a texture: every
// registered painter runs once when a frame is rendered, again only when
// its name is registered anew, and the first frame to draw it finds it ready.
TEST_F(OffscreenRender, RegisteredTexturesArePaintedOnceAfterTheFirstFrameBeforeTheyAreShown) {
    int paints = 0;
    // Counts its own calls through the reference to paints, which makes the moment of painting
    // visible from outside.
    const auto painter = [&paints] {
        ++paints;
        PixelImage image(2, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) image.Set(x, y, ColorFromBytes(20, 200, 60));
        return image;
    };
    // The explicit conversion hands the registry a function to call later instead of a finished
    // image. Registering alone must not paint.
    TextureRegistry::Shared().Register("test_prepainted", TextureRegistry::Painter(painter));
    world.Step(1.0 / 60.0);
    EXPECT_EQ(paints, 0) << "the first frame paints only what it shows";
    world.Step(1.0 / 60.0);
    EXPECT_EQ(paints, 1);  // nothing shows it yet
    Sprite& s = AddSprite({0, 0, 0}, Color(1.0f), {8, 8});
    s.texture = "test_prepainted";
    // Two frames with the texture on show: neither the first drawing of it nor the one after may
    // run the painter again.
    world.Step(1.0 / 60.0);
    world.Step(1.0 / 60.0);
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(Pixel(render.ReadFrame(), 100, 50), glm::ivec3(20, 200, 60));
    // The same name registered anew drops the earlier painting, and since a sprite shows it, the
    // very next frame has to paint it: the count goes from 1 to 2.
    TextureRegistry::Shared().Register("test_prepainted", TextureRegistry::Painter(painter));
    world.Step(1.0 / 60.0);
    EXPECT_EQ(paints, 2);
    TextureRegistry::Shared().Remove("test_prepainted");
}

TEST_F(OffscreenRender, StaticPixelsAreDrawnWhereTheyLie) {
    // The registry keeps pointing at these bytes, so they need storage that outlasts the
    // registration; static storage does.
    static const uint8_t kPixels[2 * 2 * 4] = {200, 30, 90, 255, 200, 30, 90, 255, 200, 30, 90, 255, 200, 30, 90, 255};
    TextureRegistry::Shared().RegisterStatic("test_static", {2, 2, kPixels});
    // Compares addresses and not contents: equal pointers prove that the registry reads the
    // caller's array.
    EXPECT_EQ(TextureRegistry::Shared().Pixels("test_static").rgba, kPixels) << "not copied";
    Sprite& s = AddSprite({0, 0, 0}, Color(1.0f), {8, 8});
    s.texture = "test_static";
    world.Step(1.0 / 60.0);
    EXPECT_EQ(Pixel(render.ReadFrame(), 100, 50), glm::ivec3(200, 30, 90));
    const PixelImage* copy = TextureRegistry::Shared().Get("test_static");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->At(1, 1).r, ColorFromBytes(200, 30, 90).r);
    TextureRegistry::Shared().Remove("test_static");
}

// Resident kilobytes of the mapping that starts at at, from /proc/self/smaps.
long ResidentKb(const void* at) {
    std::ifstream smaps("/proc/self/smaps");
    std::ostringstream start;
    // The start address in hex without a prefix, followed by the dash, as a mapping's header line
    // begins. Including the dash keeps a longer address with the same leading digits from
    // matching.
    start << std::hex << reinterpret_cast<uintptr_t>(at) << '-';
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        // Tells a header such as "7f12a000-7f12e000 r--p" from the detail lines below it. The
        // first digit alone would not do, as names like "Anonymous:" also begin with a hex digit.
        // Each header sets the flag afresh, so a later mapping's figures are not taken for this
        // one.
        if (line.find('-') != std::string::npos && line.find(' ') > line.find('-') && line[0] != ' ' &&
            std::isxdigit(static_cast<unsigned char>(line[0])))
            inside = line.rfind(start.str(), 0) == 0;
        // The number parser skips the padding before the figure and stops at the unit after it.
        if (inside && line.rfind("Rss:", 0) == 0) return std::stol(line.substr(4));
    }
    // No mapping starts at that address. The value differs from 0, so a failed lookup cannot pass
    // for a mapping with nothing resident.
    return -1;
}

TEST_F(OffscreenRender, MappedPixelsAreGivenBackOnceUploadedAndReadAgainFromTheFile) {
    constexpr int kSide = 64;  // 16 KB: whole pages
    TempFolder folder;
    {
        std::ofstream out(folder / "art.rgba", std::ios::binary);
        // Three pictures' worth of the same pixel, 49152 bytes, with the length given explicitly.
        // The enclosing block closes the stream, so the data is written out before the file is
        // mapped.
        for (int i = 0; i < 3 * kSide * kSide; ++i) out.write("\xc8\x1e\x5a\xff", 4);
    }
    MappedFile file(folder / "art.rgba");
    ASSERT_TRUE(file.ok()) << file.error();
    // The pixels in the middle of a larger file: the pages read around them go too.
    TextureRegistry::Shared().RegisterMapped("test_mapped", {kSide, kSide, file.data() + kSide * kSide * 4},
                                             {file.data(), file.size()});
    Sprite& s = AddSprite({0, 0, 0}, Color(1.0f), {8, 8});
    s.texture = "test_mapped";
    world.Step(1.0 / 60.0);
    EXPECT_EQ(Pixel(render.ReadFrame(), 100, 50), glm::ivec3(200, 30, 90));
    // Has to come before the next line, because reading a byte brings its page back into memory.
    EXPECT_EQ(ResidentKb(file.data()), 0) << "still resident after the upload";
    EXPECT_EQ(file.data()[0], 0xc8) << "pages not read again";
    // Draws once more after the pages were given back: the uploaded texture must not depend on
    // them staying resident.
    world.Step(1.0 / 60.0);
    EXPECT_EQ(Pixel(render.ReadFrame(), 100, 50), glm::ivec3(200, 30, 90));
    const PixelImage* copy = TextureRegistry::Shared().Get("test_mapped");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->At(kSide - 1, kSide - 1).r, ColorFromBytes(200, 30, 90).r) << "pages not read again";
    // Takes the name out while the mapping it points into still exists; file goes out of scope
    // after this.
    TextureRegistry::Shared().Remove("test_mapped");
}

TEST_F(OffscreenRender, ParticleBurstsLiveForTheirLifetime) {
    Entity& e = world.Create("Sparks");
    ParticleSystem& p = e.Add<ParticleSystem>();
    p.lifetime = 0.2f;
    p.maxParticles = 8;
    p.Burst(20);
    world.Step(1.0 / 60.0);
    EXPECT_EQ(p.aliveCount(), 8);  // the pool caps a burst
    // Longer than the lifetime of 0.2 seconds, so the whole burst has run out and nothing replaces
    // it.
    world.RunFor(0.5);
    EXPECT_EQ(p.aliveCount(), 0);
    p.loop = true;
    p.Play();
    world.RunFor(0.2);
    EXPECT_GT(p.aliveCount(), 0);
    // Stopping ends the supply of new particles. Half a second then outlasts those still alive.
    p.Stop();
    world.RunFor(0.5);
    EXPECT_EQ(p.aliveCount(), 0);
    EXPECT_FALSE(p.isPlaying());
}

// A boost's effect mid-race must not reach the heap: a world that may be
// drawn takes the pool with the effect's first frame, and one nothing draws
// keeps the play state for the game's rules but never takes a pool.
TEST(ParticleSystemPool, TakenOnTheFirstFrameOnlyWhereTheWorldMayBeDrawn) {
    for (const bool unseen : {false, true}) {
        SCOPED_TRACE(unseen ? "unseen" : "seen");
        World world;
        world.SetUnseen(unseen);
        ParticleSystem& p = world.Create("Boost").Add<ParticleSystem>();
        p.maxParticles = 8;
        world.Step(1.0 / 60.0);
        // Holds both ways: a pool in the world that may be drawn, a null pointer in the unseen
        // one.
        EXPECT_EQ(p.particles() != nullptr, !unseen);
        // Remembered before Play so that the last check can tell a reused pool from a new one. In
        // the unseen world both pointers are null.
        const ParticleSystem::Particle* pool = p.particles();
        p.Play();
        world.Step(1.0 / 60.0);
        EXPECT_TRUE(p.isPlaying());
        EXPECT_EQ(p.playCount(), 1);
        EXPECT_EQ(p.particles(), pool) << "Play took another pool";
    }
}

TEST_F(OffscreenRender, ScreenshotWritesAPngOfTheNextFrame) {
    AddSprite({0, 0, 0}, ColorFromBytes(255, 0, 0), {4, 4});
    const auto path = std::filesystem::temp_directory_path() / "sg_render_shot.png";
    // A picture left from an earlier run would otherwise satisfy the loading below even if nothing
    // were written.
    std::filesystem::remove(path);
    // The request just notes the path; the file is written during the following Step.
    render.RequestScreenshot(path.string());
    world.Step(1.0 / 60.0);
    ASSERT_TRUE(render.screenshotWritten());
    SDL_Surface* loaded = IMG_Load(path.string().c_str());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->w, 200);
    EXPECT_EQ(loaded->h, 100);
    // Colours in their channels: the sprite in the middle, the sky at a corner.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    ASSERT_NE(rgba, nullptr);
    auto at = [rgba](int x, int y) {
        // Rows may be padded, so the step from row to row is the surface's pitch and not width *
        // 4. With this format a little-endian machine holds the bytes as red, green, blue, alpha.
        const auto* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
        return glm::ivec3(p[0], p[1], p[2]);
    };
    EXPECT_EQ(at(100, 50), glm::ivec3(255, 0, 0));
    EXPECT_EQ(at(2, 2), glm::ivec3(40, 120, 200));
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);
    std::filesystem::remove(path);

    // The folder does not exist, so writing fails. The frame must still complete, with the failure
    // reported through the flag.
    render.RequestScreenshot("/nonexistent-folder/x.png");
    world.Step(1.0 / 60.0);
    EXPECT_TRUE(render.screenshotFailed());
}

}  // namespace
}  // namespace kiln
