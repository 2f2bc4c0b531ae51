/*
 * Keeps the templates in one map for the whole process, built on first use and searched by
 * string_view without making a string.
 */
#include "core/template_library.h"

#include <map>

namespace kiln {
namespace {
std::map<std::string, Template, std::less<>>& Templates() {
    static std::map<std::string, Template, std::less<>> templates;
    return templates;
}
}  // namespace

void TemplateLibrary::Register(std::string path, Template tmpl) {
    Templates()[std::move(path)] = std::move(tmpl);
}

// The pointer leads into the map: it holds until the path is unregistered, and registering the
// path again replaces the template behind it.
const Template* TemplateLibrary::Find(std::string_view path) {
    auto& templates = Templates();
    auto it = templates.find(path);
    return it == templates.end() ? nullptr : &it->second;
}

void TemplateLibrary::Unregister(std::string_view path) {
    auto& templates = Templates();
    if (auto it = templates.find(path); it != templates.end()) templates.erase(it);
}

}  // namespace kiln
