// A fader at full cover hides the whole picture: the frame draws only the
// cover and what lies above it, and looks the same as when everything is
// drawn. Anything short of full cover leaves the picture beneath drawn.
#include <string>

#include <gtest/gtest.h>

#include "core/entity.h"
#include "core/world.h"
#include "render/camera.h"
#include "render/render_backend.h"
#include "render/sprite.h"
#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/rect_transform.h"
#include "ui/text.h"
#include "ui/ui_service.h"

namespace kiln {
namespace {

// The defaults describe a full cover: opaque, untextured, as large as the screen and without a
// button. Changing any one of the later fields is enough to make it fall short.
struct Cover {
    const char* name = "Full";
    float groupAlpha = 1.0f;
    std::string texture;
    glm::vec2 sizeDelta{0.0f, 0.0f};  // stretched over the screen, plus this
    bool button = false;
};

// Starts from a full cover and applies one change, so each case differs from it in one respect
// besides its name. Lambdas that capture nothing convert to the plain function pointer.
Cover With(const char* name, void (*change)(Cover&)) {
    Cover c;
    c.name = name;
    change(c);
    return c;
}

class ScreenCover : public ::testing::Test {
protected:
    // UiService is given the address of render, so render is declared first and outlives it.
    RenderService render{RenderConfig{.width = 320, .height = 180, .offscreen = true}};
    UiService ui{&render};
    World world;
    CanvasGroup* group = nullptr;

    // Builds three layers: red background with green blocks in the world, a yellow menu panel with
    // text on canvas order 10, and the blue fader on order 1000. The colours differ so that
    // anything showing through the fader changes the pixels.
    void Build(const Cover& c) {
        world.AddService(render);
        world.AddService(ui);
        world.Create("Camera").Add<Camera>().backgroundColor = Color(1, 0, 0, 1);
        for (int i = 0; i < 3; ++i) {
            Sprite& s = world.Create("Block").Add<Sprite>();
            s.color = Color(0, 1, 0, 1);
            s.transform().SetPosition({static_cast<float>(i) - 1.0f, 0.0f, 0.0f});
        }
        Entity& menu = world.Create("Menu");
        menu.Add<Canvas>().sortingOrder = 10;
        Entity& panel = world.Create("Panel", &menu.transform());
        panel.Add<RectTransform>().sizeDelta = {200, 100};
        panel.Add<Image>().color = Color(1, 1, 0, 1);
        Entity& label = world.Create("Label", &panel.transform());
        label.Add<RectTransform>().sizeDelta = {200, 100};
        label.Add<Text>().SetText("MENU");

        Entity& fader = world.Create("Fader");
        fader.Add<Canvas>().sortingOrder = 1000;
        group = &fader.Add<CanvasGroup>();
        group->alpha = c.groupAlpha;
        Entity& sheet = world.Create("Sheet", &fader.transform());
        auto& rect = sheet.Add<RectTransform>();
        // The anchors span the canvas, so a zero sizeDelta matches the screen exactly, while a
        // width of -40 leaves the sheet 40 units too narrow.
        rect.anchorMin = {0, 0};
        rect.anchorMax = {1, 1};
        rect.sizeDelta = c.sizeDelta;
        Image& image = sheet.Add<Image>();
        image.color = Color(0, 0, 1, 1);
        image.texture = c.texture;
        if (c.button) sheet.Add<Button>();
    }

    // Steps one frame and then reads the backend's draw call count, so it must be called again
    // after each change to the scene.
    int FrameDrawCalls() {
        world.Step(1.0 / 60.0);
        return render.backend().drawCalls();
    }
};

TEST_F(ScreenCover, FullCoverDrawsOnlyTheCoverAndLooksTheSame) {
    // With default settings the blue sheet is the single draw call expected, though the camera,
    // blocks and menu are all still in the world.
    Build({});
    const int covered = FrameDrawCalls();
    const PixelImage shown = render.ReadFrame();
    EXPECT_EQ(covered, 1);
    // Every seventh pixel in both directions is sampled, 46 x 26 points. Each must be exact blue
    // after rounding to bytes, since a trace of red or green would mean something beneath shows.
    // The assertion stops at the first mismatch instead of reporting hundreds.
    for (int y = 0; y < shown.height; y += 7) {
        for (int x = 0; x < shown.width; x += 7) {
            const glm::ivec3 p(glm::round(glm::vec3(shown.At(x, y)) * 255.0f));
            ASSERT_EQ(p, glm::ivec3(0, 0, 255)) << x << "," << y;
        }
    }
    // Once the fade moves on, the camera and the menu are drawn again.
    group->alpha = 0.95f;
    // The alpha changes on the live group, with nothing rebuilt, so the decision to skip the
    // picture beneath has to be made anew for each frame. More than 1 + 2 calls means at least
    // four.
    EXPECT_GT(FrameDrawCalls(), covered + 2);
}

// Takes the scene from ScreenCover and the settings from the parameter, so each case runs on a
// freshly built world.
class ScreenNotCovered : public ScreenCover, public ::testing::WithParamInterface<Cover> {};

TEST_P(ScreenNotCovered, EverythingBeneathIsDrawn) {
    Build(GetParam());
    // Three blocks, the panel, its text and the sheet at least.
    EXPECT_GE(FrameDrawCalls(), 5);
}

// The last argument uses the case name as the test's suffix, so names must be unique and made of
// letters, digits or underscores. Even 0.99 alpha has to count as see-through.
INSTANTIATE_TEST_SUITE_P(ShortOfCover, ScreenNotCovered,
                         ::testing::Values(With("StillFading", [](Cover& c) { c.groupAlpha = 0.99f; }),
                                           With("ArtMayBeSeeThrough", [](Cover& c) { c.texture = "fader_art"; }),
                                           With("LeavesAStrip", [](Cover& c) { c.sizeDelta = {-40.0f, 0.0f}; }),
                                           With("ButtonTintedWhenPressed", [](Cover& c) { c.button = true; })),
                         [](const ::testing::TestParamInfo<Cover>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kiln
