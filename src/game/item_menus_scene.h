#pragma once
#include <string>
#include <vector>

#include "menus/button_select_properties.h"

namespace kiln {
class World;
}
struct RaceContent;

// One item of the item menus as the scene offers it.
struct ItemOffer {
    std::string name;       // the item object's name, unique across menus
    std::string look;       // texture: the ball itself, the ground's sand, the world's picture
    ButtonSelectProperties::CostType cost;
    int price;
};

// The shipped offers, in menu order; the first of each menu is free.
const std::vector<ItemOffer>& BallOffers();
const std::vector<ItemOffer>& GroundOffers();
const std::vector<ItemOffer>& WorldOffers();

// The item selection screen ("ItemSelection": balls, grounds and worlds on
// three tabs), the GameMenu that moves the camera to it, and the world
// templates. Called while "GamePlay" is built, after the race scenery.
void BuildItemMenus(kiln::World& world, const RaceContent& content);
