#pragma once
#include <string>
#include <string_view>

#include "core/world.h"

namespace kiln {

// Templates that code finds by a resource path ("Kit/Templates/Dialog
// (Portrait)") instead of by a function it links against. The game
// registers its templates at start-up; a path nobody registered finds none.
class TemplateLibrary {
public:
    static void Register(std::string path, Template tmpl);
    // The template at path, or null.
    static const Template* Find(std::string_view path);
    static void Unregister(std::string_view path);
};

}  // namespace kiln
