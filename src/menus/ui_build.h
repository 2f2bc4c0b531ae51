#pragma once
// Small builders for menu UI: rectangles, pictures, labels and buttons with
// a label. Sizes and positions are canvas units.
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "core/entity.h"
#include "core/world.h"
#include "render/color.h"
#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/rect_transform.h"
#include "ui/text.h"
#include "ui/toggle.h"

namespace ui_build {

inline kiln::RectTransform& Rect(kiln::Entity& e, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 size,
                                 glm::vec2 position = glm::vec2(0.0f), glm::vec2 pivot = glm::vec2(0.5f)) {
    auto& rt = e.Add<kiln::RectTransform>();
    rt.anchorMin = anchorMin;
    rt.anchorMax = anchorMax;
    rt.sizeDelta = size;
    rt.anchoredPosition = position;
    rt.pivot = pivot;
    return rt;
}

// An element centred at position from the anchor point.
inline kiln::RectTransform& At(kiln::Entity& e, glm::vec2 anchor, glm::vec2 size, glm::vec2 position = glm::vec2(0.0f)) {
    return Rect(e, anchor, anchor, size, position);
}

inline kiln::RectTransform& Fill(kiln::Entity& e) { return Rect(e, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}); }

inline kiln::Image& Picture(kiln::Entity& e, const char* texture, kiln::Color color, bool catchesTouches = false) {
    auto& img = e.Add<kiln::Image>();
    img.texture = texture;
    img.color = color;
    img.raycastTarget = catchesTouches;
    return img;
}

inline kiln::Text& Label(kiln::Entity& e, int size, const std::string& text = "",
                         kiln::TextAlign align = kiln::TextAlign::Center) {
    auto& t = e.Add<kiln::Text>();
    t.fontSize = size;
    t.align = align;
    t.SetText(text);
    return t;
}

// A landscape canvas under the sky, for a screen shown on its own (the
// splash, the loading screen): it scales to a portrait screen as well.
inline kiln::Entity& SkyScreen(kiln::World& world, const char* name) {
    kiln::Entity& root = world.Create(name);
    root.Add<kiln::Canvas>().referenceResolution = {1920.0f, 1080.0f};
    kiln::Entity& sky = world.Create("Background", &root.transform());
    Fill(sky);
    Picture(sky, "sky", kiln::Color(1.0f));
    return root;
}

// A child element with a label, placed in its parent like At().
inline kiln::Text& TextAt(kiln::World& world, kiln::Entity& parent, const char* name, int size, const std::string& text,
                          glm::vec2 anchor, glm::vec2 box, glm::vec2 position = glm::vec2(0.0f),
                          kiln::TextAlign align = kiln::TextAlign::Center) {
    kiln::Entity& e = world.Create(name, &parent.transform());
    At(e, anchor, box, position);
    return Label(e, size, text, align);
}

// A child element with a label, filling its parent.
inline kiln::Text& ChildLabel(kiln::World& world, kiln::Entity& parent, const char* name, int size,
                              const std::string& text) {
    kiln::Entity& label = world.Create(name, &parent.transform());
    Fill(label);
    return Label(label, size, text);
}

inline const kiln::Color kButtonColor = kiln::ColorFromBytes(245, 166, 35);
inline const kiln::Color kPanelColor = kiln::Color(0.09f, 0.07f, 0.06f, 0.86f);

// A button named name with a child "Label" text; click runs onClick.
inline kiln::Button& MakeButton(kiln::World& world, kiln::Entity& parent, const char* name, const std::string& label,
                                glm::vec2 anchor, glm::vec2 size, glm::vec2 position, std::function<void()> onClick,
                                kiln::Color color = kButtonColor, int fontSize = 40) {
    kiln::Entity& e = world.Create(name, &parent.transform());
    At(e, anchor, size, position);
    Picture(e, "ui_panel", color, true);
    auto& button = e.Add<kiln::Button>();
    if (onClick) button.AddListener(std::move(onClick));
    ChildLabel(world, e, "Label", fontSize, label);
    return button;
}

// A toggle named name: a box with a check mark and a label to its right.
inline kiln::Toggle& MakeToggle(kiln::World& world, kiln::Entity& parent, const char* name, const std::string& label,
                                glm::vec2 anchor, glm::vec2 position) {
    kiln::Entity& e = world.Create(name, &parent.transform());
    At(e, anchor, {420.0f, 90.0f}, position);
    Picture(e, "ui_panel", kiln::Color(1.0f, 1.0f, 1.0f, 0.12f), true);
    kiln::Entity& box = world.Create("Box", &e.transform());
    Rect(box, {0.0f, 0.5f}, {0.0f, 0.5f}, {70.0f, 70.0f}, {50.0f, 0.0f});
    Picture(box, "ui_panel", kiln::Color(1.0f, 1.0f, 1.0f, 0.9f));
    kiln::Entity& mark = world.Create("Checkmark", &box.transform());
    Rect(mark, {0.0f, 0.0f}, {1.0f, 1.0f}, {-20.0f, -20.0f});
    Picture(mark, "ui_panel", kiln::ColorFromBytes(85, 202, 77));
    kiln::Entity& text = world.Create("Label", &e.transform());
    Rect(text, {0.0f, 0.0f}, {1.0f, 1.0f}, {-110.0f, 0.0f}, {50.0f, 0.0f});
    Label(text, 40, label, kiln::TextAlign::Left);
    auto& toggle = e.Add<kiln::Toggle>();
    toggle.graphic = mark.weak();
    return toggle;
}

}  // namespace ui_build
