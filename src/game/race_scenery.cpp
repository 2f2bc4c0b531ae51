#include "game/race_scenery.h"

#include "core/world.h"
#include "game/race_content.h"

void BuildRaceScenery(kiln::World&, const RaceContent&) {}
