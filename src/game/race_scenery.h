#pragma once

namespace kiln {
class World;
}
struct RaceContent;

// Everything around the racers that the race rules do not need: coin groups
// along the track, the cloud row, the crowd by the landing zone, the
// aeroplane, the race state keepers, the audio controller, the coin counter
// and the developer panels. Called while the "GamePlay" scene is built, after
// the track and the racers.
void BuildRaceScenery(kiln::World& world, const RaceContent& content);

// The developer panels answer their keys (F1 drive and top speed, F2 gravity,
// F3 camera) in a developer build, or when this is switched on (--developer).
void SetDeveloperPanelsEnabled(bool on);

// Layers of the ground the coins settle on: the dunes.
inline constexpr unsigned kDuneLayerMask = 1u << 0;
// Coins in each group placed along the track.
inline constexpr int kCoinsPerGroup = 5;
