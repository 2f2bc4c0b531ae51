#pragma once
// Small helpers for building UI trees in code.
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "core/entity.h"
#include "core/world.h"
#include "render/color.h"
#include "ui/text.h"

namespace kiln {
class Button;
class Image;
class RectTransform;
}  // namespace kiln

namespace ui_build {

kiln::RectTransform& Rect(kiln::Entity& e, glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
// A rectangle stretched over its parent, inset by margin on every side.
kiln::RectTransform& Stretch(kiln::Entity& e, float margin = 0.0f);
kiln::Entity& Node(kiln::World& world, kiln::Entity& parent, const std::string& name, glm::vec2 anchor,
                   glm::vec2 position, glm::vec2 size);
kiln::Image& Picture(kiln::World& world, kiln::Entity& parent, const std::string& name, const std::string& texture,
                     kiln::Color color, glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
kiln::Text& Label(kiln::World& world, kiln::Entity& parent, const std::string& name, const std::string& text,
                  int fontSize, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                  kiln::TextAlign align = kiln::TextAlign::Center);
// A button with an image of texture tinted color and a caption.
kiln::Button& Button(kiln::World& world, kiln::Entity& parent, const std::string& name, const std::string& caption,
                     kiln::Color color, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                     std::function<void()> onClick, const std::string& texture = "ui_button");
// A full-screen canvas of the landscape reference size.
kiln::Entity& Canvas(kiln::World& world, const std::string& name, int sortingOrder);

}  // namespace ui_build
