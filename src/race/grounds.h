#pragma once
#include <string>

#include "core/component.h"

// A ground item of the item menus: the sprites of its first and other dunes.
class Grounds : public kiln::Component {
public:
    std::string StartDune;  // texture names
    std::string Dunes;
};
