// Texts drawn offscreen with the UI font: colour tags colour the pixels, and
// a text that does not change is not rendered again.
#include <gtest/gtest.h>

#include "core/entity.h"
#include "core/world.h"
#include "render/camera.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/rect_transform.h"
#include "ui/text.h"
#include "ui/text_painter.h"
#include "ui/ui_service.h"

namespace kiln {
namespace {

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
    barRect.anchoredPosition = {0, -600};
    barRect.sizeDelta = {1000, 100};
    Image& fill = bar.Add<Image>();
    fill.color = ColorFromBytes(0, 0, 255);
    fill.fillMethod = FillMethod::Horizontal;
    fill.SetFillAmount(0.5f);

    world.Step(1.0 / 60.0);
    PixelImage img = render.ReadFrame();
    EXPECT_GT(CountNear(img, {0xFC, 0xBA, 0x29}), 50);
    EXPECT_GT(CountNear(img, {0x55, 0xCA, 0x4D}), 100);
    // Half of a 500 x 50 pixel bar.
    EXPECT_NEAR(CountNear(img, {0, 0, 255}), 250 * 50, 400);
}

TEST(TextDraw, UnchangedTextsAreRenderedOnce) {
    RenderService render(RenderConfig{.width = 200, .height = 100, .offscreen = true});
    World world;
    Entity& e = world.Create("Label");
    Text& text = e.Add<Text>();
    text.SetText("265 ft");
    TextPainter painter;
    for (int frame = 0; frame < 10; ++frame) painter.Draw(render.backend(), text, {0, 0, 200, 100}, 1.0f, 1.0f, frame);
    EXPECT_EQ(painter.renderCount(), 1);
    text.color.a = 0.5f;  // fading does not re-render
    painter.Draw(render.backend(), text, {0, 0, 200, 100}, 1.0f, 1.0f, 11);
    EXPECT_EQ(painter.renderCount(), 1);
    text.SetText("266 ft");
    painter.Draw(render.backend(), text, {0, 0, 200, 100}, 1.0f, 1.0f, 12);
    EXPECT_EQ(painter.renderCount(), 2);
    painter.Draw(render.backend(), text, {0, 0, 200, 100}, 2.0f, 1.0f, 13);
    EXPECT_EQ(painter.renderCount(), 3);
    painter.Sweep(1000);
    EXPECT_EQ(painter.cachedCount(), 0u);
}

}  // namespace
}  // namespace kiln
