// Pointer routing: buttons, toggles, sliders and input fields, and which
// presses count as race touches.
#include <gtest/gtest.h>

#include "core/entity.h"
#include "core/world.h"
#include "input/input.h"
#include "input/scripted_input.h"
#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/input_field.h"
#include "ui/rect_transform.h"
#include "ui/slider.h"
#include "ui/text.h"
#include "ui/toggle.h"
#include "ui/ui_service.h"

namespace kiln {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// A 1080 x 1920 screen at the canvas's reference size: one unit per pixel.
class UiControls : public ::testing::Test {
protected:
    // The pointer state read through Input is static, so it is reset before and after each test;
    // without that, a press still held at the end of one test could leak into the next.
    void SetUp() override {
        Input::Reset();
        ui.SetScreenSize({1080, 1920});
        world.AddService(script);
        world.AddService(ui);
        canvas = &world.Create("Canvas");
        canvas->Add<Canvas>();
        canvas->Add<RectTransform>();
    }
    void TearDown() override { Input::Reset(); }

    // An element centred at (x, y) from the bottom left, w x h.
    Entity& Element(const char* name, glm::vec2 at, glm::vec2 size, Entity* parent = nullptr) {
        // Both anchors sit in the parent's lower left corner, so the position is measured from
        // there and the size is absolute. A child at (50, 50) in a 100 x 100 parent is therefore
        // centred on it.
        Entity& e = world.Create(name, &(parent ? parent : canvas)->transform());
        auto& rt = e.Add<RectTransform>();
        rt.anchorMin = rt.anchorMax = {0, 0};
        rt.anchoredPosition = at;
        rt.sizeDelta = size;
        return e;
    }
    // A tap takes two frames: the press has to be seen by one step and the release by the
    // following one.
    void TapAt(glm::vec2 p) {
        script.Press(p);
        world.Step(kFrame);
        script.Release();
        world.Step(kFrame);
    }

    World world;
    ScriptedInput script;
    UiService ui;
    Entity* canvas = nullptr;
};

// The button spans x 440 to 640 and y 910 to 1010. The three presses share one click counter, so
// the count of 1 after the first tap must still stand after the other two.
TEST_F(UiControls, AButtonClicksWhenReleasedOverItAndItsPressIsNoRaceTouch) {
    Entity& e = Element("Play", {540, 960}, {200, 100});
    e.Add<Image>();
    Button& b = e.Add<Button>();
    int clicks = 0;
    b.AddListener([&] { ++clicks; });

    script.Press({540, 960});
    world.Step(kFrame);
    EXPECT_TRUE(Input::pointerHeld());
    EXPECT_FALSE(Input::raceTouch());
    script.Release();
    world.Step(kFrame);
    EXPECT_EQ(clicks, 1);

    // Pressed on the button, released away from it: no click.
    script.Press({540, 960});
    world.Step(kFrame);
    // Move and release fall in the same frame, so the release has to be judged at the new
    // position, (900, 100), which lies outside the button.
    script.Move({900, 100});
    script.Release();
    world.Step(kFrame);
    EXPECT_EQ(clicks, 1);

    // A press away from any element is the player's race touch.
    script.Press({100, 100});
    world.Step(kFrame);
    EXPECT_TRUE(Input::raceTouch());
    script.Release();
    world.Step(kFrame);
    EXPECT_EQ(clicks, 1);
}

// One condition is tested at a time. Each is put back before the next tap, so a count of zero can
// only come from the condition just set; in the last tap the button is active and interactable but
// has no listener left.
TEST_F(UiControls, NonInteractableHiddenOrClearedButtonsDoNotClick) {
    Entity& e = Element("Play", {540, 960}, {200, 100});
    Button& b = e.Add<Button>();
    int clicks = 0;
    b.AddListener([&] { ++clicks; });
    b.interactable = false;
    TapAt({540, 960});
    EXPECT_EQ(clicks, 0);
    b.interactable = true;
    e.SetActive(false);
    TapAt({540, 960});
    EXPECT_EQ(clicks, 0);
    e.SetActive(true);
    b.RemoveAllListeners();
    TapAt({540, 960});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(b.listenerCount(), 0u);
}

TEST_F(UiControls, TheTopmostElementTakesThePressAndChildrenBubbleToTheirButton) {
    Entity& back = Element("Back", {540, 960}, {400, 400});
    Button& backButton = back.Add<Button>();
    Entity& front = Element("Front", {540, 960}, {100, 100});
    Button& frontButton = front.Add<Button>();
    // The label covers Front exactly and is a raycast target without a button of its own. It takes
    // the hit, and the click has to travel up to the button on its parent.
    Entity& label = Element("Label", {50, 50}, {100, 100}, &front);
    label.Add<Text>().raycastTarget = true;
    int backClicks = 0, frontClicks = 0;
    backButton.AddListener([&] { ++backClicks; });
    frontButton.AddListener([&] { ++frontClicks; });
    TapAt({540, 960});
    EXPECT_EQ(frontClicks, 1);
    // x = 400 is inside Back (340 to 740) but left of Front (490 to 590), so this tap belongs to
    // the button behind.
    TapAt({400, 960});
    EXPECT_EQ(backClicks, 1);
    EXPECT_EQ(frontClicks, 1);
}

TEST_F(UiControls, AnImageThatIsNoRaycastTargetLetsTheTouchThrough) {
    // The bar has no button: the image alone is enough to keep a press from being a race touch,
    // until its raycastTarget flag is switched off.
    Entity& e = Element("Bar", {540, 960}, {1080, 100});
    Image& img = e.Add<Image>();
    script.Press({540, 960});
    world.Step(kFrame);
    EXPECT_FALSE(Input::raceTouch());
    script.Release();
    world.Step(kFrame);
    img.raycastTarget = false;
    script.Press({540, 960});
    world.Step(kFrame);
    EXPECT_TRUE(Input::raceTouch());
}

// The toggle starts switched on, so the first tap turns it off and the second turns it on, with
// the graphic's active flag following each time.
TEST_F(UiControls, TogglesFlipOnClickAndShowTheirGraphic) {
    Entity& e = Element("Sound", {540, 960}, {100, 100});
    Toggle& t = e.Add<Toggle>();
    Entity& check = Element("Check", {50, 50}, {50, 50}, &e);
    t.graphic = check.weak();
    std::vector<bool> heard;
    t.AddListener([&](bool on) { heard.push_back(on); });
    TapAt({540, 960});
    EXPECT_FALSE(t.isOn());
    EXPECT_FALSE(check.activeSelf());
    TapAt({540, 960});
    EXPECT_TRUE(t.isOn());
    EXPECT_TRUE(check.activeSelf());
    // The silent setter goes from on to off without telling the listener. SetIsOn(false) then
    // changes nothing and must not notify either, so the list holds just the two taps.
    t.SetIsOnWithoutNotify(false);
    t.SetIsOn(false);
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    t.interactable = false;
    TapAt({540, 960});
    EXPECT_FALSE(t.isOn());
}

TEST_F(UiControls, SlidersFollowThePointerAndMoveTheirFill) {
    // The slider spans x 340 to 740. A press at 440 is 100 / 400 = 0.25 across, giving -10 + 0.25
    // * 20 = -5.
    Entity& e = Element("MinY", {540, 960}, {400, 50});
    Slider& s = e.Add<Slider>();
    s.minValue = -10;
    s.maxValue = 10;
    Entity& fill = Element("Fill", {0, 0}, {0, 0}, &e);
    s.fillRect = fill.Get<RectTransform>()->weak<RectTransform>();
    float heard = 0.0f;
    s.AddListener([&](float v) { heard = v; });
    script.Press({440, 960});  // a quarter across
    world.Step(kFrame);
    EXPECT_FLOAT_EQ(s.value(), -5.0f);
    // While held, the pointer may leave the slider: 1000 is past the right end at 740, and the
    // value stops at the maximum.
    script.Move({1000, 960});
    world.Step(kFrame);
    EXPECT_FLOAT_EQ(s.value(), 10.0f);
    EXPECT_FLOAT_EQ(heard, 10.0f);
    script.Release();
    world.Step(kFrame);
    EXPECT_FLOAT_EQ(fill.Get<RectTransform>()->anchorMax.x, 1.0f);
    s.wholeNumbers = true;
    // With whole numbers the value is rounded, not cut off: 2.6 becomes 3.
    s.SetValue(2.6f);
    EXPECT_FLOAT_EQ(s.value(), 3.0f);
}

TEST_F(UiControls, InputFieldsTakeTypedTextWhileFocused) {
    Entity& e = Element("Value", {540, 960}, {300, 60});
    InputField& f = e.Add<InputField>();
    Text& shown = Element("Text", {150, 30}, {300, 60}, &e).Add<Text>();
    f.textComponent = shown.weak<Text>();
    f.characterLimit = 5;
    std::string ended;
    f.AddEndEditListener([&](const std::string& v) { ended = v; });
    // Text typed with no field focused is dropped, not queued: it must not turn up after the tap
    // gives this field the focus.
    script.Type("ignored");
    world.Step(kFrame);
    EXPECT_EQ(f.text(), "");
    TapAt({540, 960});
    EXPECT_TRUE(f.isFocused());
    // Four characters, but five bytes in UTF-8. The limit counts characters, so one of the three
    // letters typed next still fits; counting bytes would leave no room for it.
    script.Type("1.5é");
    world.Step(kFrame);
    script.Type("xyz");
    world.Step(kFrame);
    EXPECT_EQ(f.text(), "1.5éx");  // five characters
    // Two separate key presses, one character each: the first removes the x, the second the whole
    // two-byte é. Removing a single byte would leave broken UTF-8 behind.
    script.PressKey(Key::Backspace);
    world.Step(kFrame);
    script.ReleaseKey(Key::Backspace);
    script.PressKey(Key::Backspace);
    world.Step(kFrame);
    EXPECT_EQ(f.text(), "1.5");
    EXPECT_EQ(shown.text(), "1.5");
    TapAt({50, 50});  // a click elsewhere ends the edit
    EXPECT_FALSE(f.isFocused());
    EXPECT_EQ(ended, "1.5");
}

TEST_F(UiControls, LayoutFollowsAnchorsAndScalesInPortraitAndLandscape) {
    Entity& bar = world.Create("Bar", &canvas->transform());
    auto& rt = bar.Add<RectTransform>();
    // The bar stretches along the top edge: its width is the canvas width minus 40, and the pivot
    // puts its top 20 units below the screen's top. At 1080 x 1920 that gives x = 20, y = 1920 -
    // 20 - 100 = 1800, width 1040 and height 100.
    rt.anchorMin = {0, 1};
    rt.anchorMax = {1, 1};
    rt.pivot = {0.5f, 1};
    rt.sizeDelta = {-40, 100};
    rt.anchoredPosition = {0, -20};
    struct Case {
        glm::vec2 screen;
        glm::vec4 rect;
    } cases[] = {
        {{1080, 1920}, {20, 1800, 1040, 100}},
        // 1280 x 720: scale 2/3 (geometric blend of 1280/1080 and 720/1920).
        {{1280, 720}, {20 * 2 / 3.0f, 720 - 120 * 2 / 3.0f, 1280 - 40 * 2 / 3.0f, 100 * 2 / 3.0f}},
        {{540, 960}, {10, 900, 520, 50}},
    };
    // Layout is called directly, so no frame has to be stepped. The same element is laid out again
    // for each screen size, so nothing from the previous size may stick. At 540 x 960 the scale is
    // 0.5 and each number of the first case is halved.
    for (const Case& c : cases) {
        ui.SetScreenSize(c.screen);
        ui.Layout(world);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(rt.screenRect[i], c.rect[i], 0.01f) << c.screen.x << " " << i;
    }
}

}  // namespace
}  // namespace kiln
