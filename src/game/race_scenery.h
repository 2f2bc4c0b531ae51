#pragma once

namespace kiln {
class World;
}
struct RaceContent;

// Everything around the racers that the race rules do not need: coin groups
// along the track, the cloud row, the crowd by the landing zone, the
// aeroplane, the audio controller and the developer panels. Called while the
// "GamePlay" scene is built, after the track and the racers.
void BuildRaceScenery(kiln::World& world, const RaceContent& content);
