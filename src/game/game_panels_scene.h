#pragma once
#include <functional>

namespace kiln {
class World;
}

// The race scene's panel layer: GUIManager with the in-game, main-menu,
// pause, shop, game-over, one-more-chance and tutorial panels, the shop's
// carousel of special-point items on its own camera, the sounds manager and
// the race's score feed. Called while "GamePlay" is built, after the race
// scenery.
void BuildGamePanels(kiln::World& world);

// With the framework's level flow in the scene (its pause, next race and
// main-menu buttons), the panels drop their own pause and play-again buttons
// so that no action shows twice on one screen.
void FitGamePanelsBesideLevelFlow(kiln::World& world);

// The special-point shop's items: name, ball picture and price.
struct ShopOffer {
    const char* name;
    const char* texture;
    int price;
};
inline constexpr ShopOffer kShopOffers[] = {
    {"Pebble", "shop_pebble", 0}, {"Cherry", "shop_cherry", 5},  {"Lagoon", "shop_lagoon", 10},
    {"Sunset", "shop_sunset", 20}, {"Royal", "shop_royal", 40},
};

// Where the shop's carousel stands, far from the race.
inline constexpr float kShopHeight = 1000.0f;
