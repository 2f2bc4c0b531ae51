/*
 * Creates UI entities and sets up their layout and widgets in one call. Picture, Label and Button
 * all go through Node, which makes a child entity and places it with Rect, and then add their own
 * components. Canvas makes the root such a tree hangs from. The references returned let the caller
 * adjust what was built.
 */
#include "game/ui_build.h"

#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/rect_transform.h"

namespace ui_build {

kiln::RectTransform& Rect(kiln::Entity& e, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    auto& rt = e.Add<kiln::RectTransform>();
    // With both anchors on one point the parent's size adds nothing, so sizeDelta is the full
    // size.
    rt.anchorMin = rt.anchorMax = anchor;
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    return rt;
}

kiln::RectTransform& Stretch(kiln::Entity& e, float margin) {
    auto& rt = e.Add<kiln::RectTransform>();
    rt.anchorMin = {0.0f, 0.0f};
    rt.anchorMax = {1.0f, 1.0f};
    // The anchors span the parent, so sizeDelta is a difference from its size: a margin of 10
    // gives -20, and a parent 200 wide leaves 180, 10 in on each side.
    rt.sizeDelta = glm::vec2(-2.0f * margin);
    return rt;
}

kiln::Entity& Node(kiln::World& world, kiln::Entity& parent, const std::string& name, glm::vec2 anchor,
                   glm::vec2 position, glm::vec2 size) {
    kiln::Entity& e = world.Create(name, &parent.transform());
    Rect(e, anchor, position, size);
    return e;
}

kiln::Image& Picture(kiln::World& world, kiln::Entity& parent, const std::string& name, const std::string& texture,
                     kiln::Color color, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    kiln::Entity& e = Node(world, parent, name, anchor, position, size);
    auto& img = e.Add<kiln::Image>();
    img.texture = texture;
    img.color = color;
    // Pictures are decoration and must not take the pointer from a button beneath them.
    img.raycastTarget = false;
    return img;
}

kiln::Text& Label(kiln::World& world, kiln::Entity& parent, const std::string& name, const std::string& text,
                  int fontSize, glm::vec2 anchor, glm::vec2 position, glm::vec2 size, kiln::TextAlign align) {
    kiln::Entity& e = Node(world, parent, name, anchor, position, size);
    auto& t = e.Add<kiln::Text>();
    t.SetText(text);
    t.fontSize = fontSize;
    t.align = align;
    return t;
}

kiln::Button& Button(kiln::World& world, kiln::Entity& parent, const std::string& name, const std::string& caption,
                     kiln::Color color, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                     std::function<void()> onClick, const std::string& texture) {
    kiln::Entity& e = Node(world, parent, name, anchor, position, size);
    auto& img = e.Add<kiln::Image>();
    img.texture = texture;
    img.color = color;
    auto& b = e.Add<kiln::Button>();
    // An empty function adds no listener; the caller can still add one to the returned button.
    if (onClick) b.AddListener(std::move(onClick));
    // Without a caption no child entity is made, so code that looks for "Caption" has to allow for
    // that.
    if (!caption.empty()) {
        kiln::Entity& label = world.Create("Caption", &e.transform());
        Stretch(label);
        auto& t = label.Add<kiln::Text>();
        t.SetText(caption);
        // Text size follows the button's height, cut to a whole number: 90 high gives 40.5, so 40.
        t.fontSize = static_cast<int>(size.y * 0.45f);
    }
    return b;
}

kiln::Entity& Canvas(kiln::World& world, const std::string& name, int sortingOrder) {
    kiln::Entity& root = world.Create(name);
    auto& canvas = root.Add<kiln::Canvas>();
    // Positions and sizes under this canvas are in units of this reference size.
    canvas.referenceResolution = {1920.0f, 1080.0f};
    canvas.sortingOrder = sortingOrder;
    return root;
}

}  // namespace ui_build
