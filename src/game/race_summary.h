#pragma once
#include "data/json_text.h"

class GameRoute;

// The summary line of a settled race in the route: the race's own figures,
// what the level flow credited and the outcome, then the progress read back
// from the save file (coins, level, distanceToCover, lastDistanceCovered).
kiln::json::Json RouteRaceSummary(GameRoute& route, double wallMilliseconds);
