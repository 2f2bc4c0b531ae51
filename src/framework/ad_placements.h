#pragma once
#include <string>

#include "framework/shared_enums.h"

namespace Ostrel::Lumo {

using Ostrel::Shared::PlacementNames;
using Ostrel::Shared::PlacementTypes;

// One screen moment that may show an ad, as the settings asset stores it.
struct AdPlacements {
    bool Use = false;
    PlacementNames PlacementName = PlacementNames::MainMenu;
    PlacementTypes PlacementType = PlacementTypes::Network;

    AdPlacements() = default;
    AdPlacements(bool use, PlacementNames name, PlacementTypes type)
        : Use(use), PlacementName(name), PlacementType(type) {}

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("Use", self.Use);
        visit("PlacementName", self.PlacementName);
        visit("PlacementType", self.PlacementType);
    }
};

// One element of the server's placement answer: names by member name, the
// switch as an integer (non-zero is on).
struct AdPlacementsServer {
    std::string Placement;
    std::string PlacementType;
    int Use = 0;

    AdPlacementsServer() = default;
    AdPlacementsServer(std::string placement, std::string placementType, int use)
        : Placement(std::move(placement)), PlacementType(std::move(placementType)), Use(use) {}

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("Placement", self.Placement);
        visit("PlacementType", self.PlacementType);
        visit("Use", self.Use);
    }
};

}  // namespace Ostrel::Lumo
