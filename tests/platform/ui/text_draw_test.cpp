// Texts drawn offscreen with the UI font: colour tags colour the pixels, a
// glyph is painted once per pixel size, lines align on their own.
#include <string>

#include <gtest/gtest.h>

#include "core/entity.h"
#include "core/world.h"
#include "render/camera.h"
#include "render/render_backend.h"
#include "render/sprite.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/rect_transform.h"
#include "ui/text.h"
#include "ui/text_painter.h"
#include "ui/ui_service.h"

namespace kiln {
namespace {

// Counts pixels whose three channels are each within 12 of the wanted byte value; alpha is
// ignored. The margin allows for rounding and slight blending, while glyph edges mixed more
// strongly with the background are left out.
int CountNear(const PixelImage& img, glm::ivec3 rgb) {
    int n = 0;
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const glm::ivec3 p(glm::round(glm::vec3(img.At(x, y)) * 255.0f));
            n += glm::all(glm::lessThanEqual(glm::abs(p - rgb), glm::ivec3(12)));
        }
    }
    return n;
}

TEST(TextDraw, ColourTagsColourThePixelsAndTheImageFills) {
    World world;
    RenderService render(RenderConfig{.width = 540, .height = 960, .offscreen = true});
    // Stops here if the renderer could not be set up, as the later checks would then say nothing
    // about the text.
    ASSERT_TRUE(render.ok());
    UiService ui(&render);
    world.AddService(render);
    world.AddService(ui);
    world.Create("Camera").Add<Camera>().backgroundColor = Color(0, 0, 0, 1);
    Entity& canvas = world.Create("Canvas");
    canvas.Add<Canvas>();
    canvas.Add<RectTransform>();
    Entity& label = world.Create("Label", &canvas.transform());
    label.Add<RectTransform>().sizeDelta = {1000, 300};
    Text& text = label.Add<Text>();
    text.fontSize = 120;
    text.SetText("<color=#FCBA29>1</color><color=#55CA4D>YOU</color>");
    Entity& bar = world.Create("Bar", &canvas.transform());
    auto& barRect = bar.Add<RectTransform>();
    // The bar sits 600 units lower than the label, well clear of the label's half height of 150,
    // so the two do not mix their pixels.
    barRect.anchoredPosition = {0, -600};
    barRect.sizeDelta = {1000, 100};
    Image& fill = bar.Add<Image>();
    fill.color = ColorFromBytes(0, 0, 255);
    fill.fillMethod = FillMethod::Horizontal;
    fill.SetFillAmount(0.5f);

    world.Step(1.0 / 60.0);
    PixelImage img = render.ReadFrame();
    // The gold count covers a single narrow digit and the green one three letters, hence the lower
    // limit for gold.
    EXPECT_GT(CountNear(img, {0xFC, 0xBA, 0x29}), 50);
    EXPECT_GT(CountNear(img, {0x55, 0xCA, 0x4D}), 100);
    // Half of a 500 x 50 pixel bar.
    EXPECT_NEAR(CountNear(img, {0, 0, 255}), 250 * 50, 400);
}

TEST(TextDraw, AGlyphIsPaintedOncePerPixelSizeWhateverTheTextSays) {
    RenderService render(RenderConfig{.width = 200, .height = 100, .offscreen = true});
    ASSERT_TRUE(render.ok());
    World world;
    Entity& e = world.Create("Label");
    Text& text = e.Add<Text>();
    TextPainter painter;
    // The painter is called directly, without a UI service or a stepped frame. The numbers 260 to
    // 269 bring in each digit, and repeated characters must come from the glyphs already painted.
    for (int feet = 260; feet < 270; ++feet) {
        text.SetText(std::to_string(feet) + " ft");
        painter.Draw(render.backend(), text, {0, 0, 200, 100}, 1.0f, 1.0f);
    }
    // The ten digits, the space, f and t.
    EXPECT_EQ(painter.glyphsPainted(), 13);
    // The 4 is already there at this size, so x, N, I, C and E add five: 13 + 5 = 18. Neither the
    // tag, the new colour nor the line break costs a glyph.
    text.SetText("<color=#EC7C2B>x4</color>\nNICE");
    painter.Draw(render.backend(), text, {0, 0, 200, 100}, 1.0f, 1.0f);
    EXPECT_EQ(painter.glyphsPainted(), 18);
    // At twice the scale the pixel size is new, so the six different characters x, 4, N, I, C and
    // E are painted again: 18 + 6 = 24.
    painter.Draw(render.backend(), text, {0, 0, 200, 100}, 2.0f, 1.0f);
    EXPECT_EQ(painter.glyphsPainted(), 24);
}

// The glyph texture grows when full: glyphs painted before keep their pixels
// and their place in the drawn text.
TEST(TextDraw, GlyphsPaintedBeforeTheTextureGrowsDrawTheSameAfter) {
    RenderService render(RenderConfig{.width = 400, .height = 100, .offscreen = true});
    ASSERT_TRUE(render.ok());
    World world;
    Text& small = world.Create("Small").Add<Text>();
    small.fontSize = 30;
    small.SetText("Sandglide 1234");
    Text& big = world.Create("Big").Add<Text>();
    big.SetText("WQM@#%&8BDGHK");
    TextPainter painter;
    // Clears before drawing, so each picture holds the small text alone and nothing of the big
    // glyphs drawn in between. Flush comes before the read so that queued drawing is in the
    // picture.
    auto drawSmall = [&] {
        render.backend().Clear(Color(0, 0, 0, 1));
        painter.Draw(render.backend(), small, {0, 0, 400, 100}, 1.0f, 1.0f);
        render.backend().Flush();
        return render.ReadFrame();
    };
    const PixelImage before = drawSmall();
    // Without this check two empty pictures would also compare as equal.
    ASSERT_GT(CountNear(before, {255, 255, 255}), 100);
    // Large glyphs: several times what the first texture holds.
    for (int size = 100; size <= 250; size += 50) {
        big.fontSize = size;
        painter.Draw(render.backend(), big, {0, 0, 400, 100}, 1.0f, 1.0f);
    }
    const PixelImage after = drawSmall();
    int differing = 0;
    // Both pictures come from the same 400 x 100 target, so their pixel data can be compared index
    // by index. No tolerance is allowed.
    for (size_t i = 0; i < before.rgba.size(); ++i) differing += before.rgba[i] != after.rgba[i];
    EXPECT_EQ(differing, 0);
}

// Glyphs a text adds to an uploaded glyph texture go up as the part they
// cover, and the text draws as a painter that had them from the start draws it.
TEST(TextDraw, GlyphsAddedLaterGoUpAsAPartAndDrawTheSame) {
    // Runs the whole check once for each of the two ways to fill, with a new renderer each time so
    // that the upload counter and textures start afresh.
    for (const bool directFill : {true, false}) {
        SCOPED_TRACE(directFill ? "our filler" : "SDL renderer");
        RenderService render(RenderConfig{.width = 400, .height = 100, .offscreen = true, .directFill = directFill});
        ASSERT_TRUE(render.ok());
        World world;
        Text& text = world.Create("Label").Add<Text>();
        text.fontSize = 30;
        const auto draw = [&](TextPainter& painter) {
            render.backend().Clear(Color(0, 0, 0, 1));
            painter.Draw(render.backend(), text, {0, 0, 400, 100}, 1.0f, 1.0f);
            render.backend().Flush();
            return render.ReadFrame();
        };
        TextPainter later;
        // Drawing "Sand" first gets the glyph texture uploaded; "Sandglide" then adds just g, l, i
        // and e.
        text.SetText("Sand");
        draw(later);
        // The counter keeps adding up, so the size of the second upload is the difference between
        // two readings.
        const uint64_t uploaded = render.backend().uploadedPixels();
        text.SetText("Sandglide");
        const PixelImage added = draw(later);
        const uint64_t part = render.backend().uploadedPixels() - uploaded;
        EXPECT_GT(part, 0u);
        // The first glyph texture is 256 x 128.
        EXPECT_LT(part, 256u * 128u / 4u);
        // A new painter has to paint all the glyphs for the full word at once, which gives the
        // picture the partial upload must match.
        TextPainter fresh;
        const PixelImage reference = draw(fresh);
        ASSERT_GT(CountNear(reference, {255, 255, 255}), 100);
        int differing = 0;
        for (size_t i = 0; i < added.rgba.size(); ++i) differing += added.rgba[i] != reference.rgba[i];
        EXPECT_EQ(differing, 0);
    }
}

TEST(TextDraw, LinesAlignOnTheirOwnAndPopUpsScaleAboutTheCentre) {
    World world;
    RenderService render(RenderConfig{.width = 400, .height = 200, .offscreen = true});
    ASSERT_TRUE(render.ok());
    UiService ui(&render);
    world.AddService(render);
    world.AddService(ui);
    world.Create("Camera").Add<Camera>().backgroundColor = Color(0, 0, 0, 1);
    Entity& canvas = world.Create("Canvas");
    // The reference size equals the screen size, so one unit is one pixel and the label fills the
    // picture.
    canvas.Add<Canvas>().referenceResolution = {400, 200};
    canvas.Add<RectTransform>();
    Entity& label = world.Create("Label", &canvas.transform());
    label.Add<RectTransform>().sizeDelta = {400, 200};
    Text& text = label.Add<Text>();
    text.fontSize = 40;
    text.align = TextAlign::Right;
    text.color = ColorFromBytes(255, 255, 255);
    text.SetText("WWWWWW\nW");
    world.Step(1.0 / 60.0);
    const PixelImage full = render.ReadFrame();
    const int lit = CountNear(full, {255, 255, 255});
    ASSERT_GT(lit, 100);
    // The short line ends at the right edge like the long one: the left
    // quarter holds only long-line pixels, the bottom right some of the short.
    int bottomRight = 0;
    // Row 0 is the top of the picture, so this block is the right quarter of the lower half, where
    // the single W of the second line must end.
    for (int y = 100; y < 200; ++y)
        for (int x = 300; x < 400; ++x) bottomRight += full.At(x, y).r > 0.8f;
    EXPECT_GT(bottomRight, 20);

    label.transform().SetLocalScale(glm::vec3(0.5f));
    world.Step(1.0 / 60.0);
    const int half = CountNear(render.ReadFrame(), {255, 255, 255});
    // Half the scale in both directions leaves about a quarter of the lit pixels. The limits of a
    // half and an eighth leave room for edge pixels, whose share grows as the glyphs shrink.
    EXPECT_LT(half, lit / 2);
    EXPECT_GT(half, lit / 8);
}

TEST(TextDraw, TheUiIsDrawnOverEveryWorldSprite) {
    World world;
    RenderService render(RenderConfig{.width = 200, .height = 100, .offscreen = true});
    ASSERT_TRUE(render.ok());
    UiService ui(&render);
    world.AddService(render);
    world.AddService(ui);
    Entity& cam = world.Create("Camera");
    cam.transform().SetPosition({0, 0, -10});
    cam.Add<Camera>().backgroundColor = Color(0, 0, 0, 1);
    // A sprite of the highest order in front of everything, over the whole view.
    Entity& post = world.Create("Post");
    auto& sprite = post.Add<Sprite>();
    sprite.size = {100, 100};
    sprite.color = ColorFromBytes(255, 0, 0);
    sprite.sortingOrder = 1000;
    Entity& canvas = world.Create("Canvas");
    canvas.Add<Canvas>().referenceResolution = {200, 100};
    canvas.Add<RectTransform>();
    Entity& panel = world.Create("Panel", &canvas.transform());
    // The panel is 100 x 50 in the middle of a 200 x 100 screen, covering x 50 to 150 and y 25 to
    // 75. The pixel at (100, 50) is inside it and (10, 10) is outside.
    panel.Add<RectTransform>().sizeDelta = {100, 50};
    panel.Add<Image>().color = ColorFromBytes(0, 0, 255);
    world.Step(1.0 / 60.0);
    const PixelImage img = render.ReadFrame();
    EXPECT_NEAR(img.At(100, 50).b, 1.0f, 0.02f);
    // Red must be gone here as well: blue alone would not rule out the sprite being blended in.
    // The corner pixel then proves that the sprite was drawn at all.
    EXPECT_NEAR(img.At(100, 50).r, 0.0f, 0.02f);
    EXPECT_NEAR(img.At(10, 10).r, 1.0f, 0.02f);
}

}  // namespace
}  // namespace kiln
