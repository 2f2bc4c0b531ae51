#pragma once
#include <string>

#include "core/world.h"
#include "game/race_content.h"
#include "race/ball_type.h"
#include "race/scene_object_template.h"
#include "render/material.h"

// Physics layer of the racers: racers pass through each other.
inline constexpr int kRacerLayer = 8;

// The racers of a race, in registration order (the player first). The
// rivals get an AIController; the two without a first-pass name start one
// frame later. startX is the place on the first dune, metres.
struct RaceRacer {
    const char* name;
    BallType type;
    const char* texture;  // ball_player, ball_rival_<tint>
    float startX;
};
inline constexpr RaceRacer kRaceRacers[] = {
    {"YOU", BallType::Player, "ball_player", 1.0f},      {"LUKE", BallType::AI, "ball_rival_red", 1.6f},
    {"CATAPULT", BallType::AI, "ball_rival_blue", 0.4f}, {"DUSTY", BallType::AI, "ball_rival_yellow", 2.2f},
    {"MIRAGE", BallType::AI, "ball_rival_purple", 2.8f},
};

// Sorting orders of what the race draws (world sprites; higher on top).
inline constexpr int kBallSortingOrder = 5;
inline constexpr int kCrownSortingOrder = 7;

// The race's scene-object templates, built from the content table.
namespace race_templates {

// A racer: the body (named name, tagged "Player" for the player) with its
// collider, controller, tip and effects, and a separate graphic object of the
// same name that follows it (lean, fire and trail, the visible ball when
// texture is not empty). The body's BallObject is that graphic. Returns the body.
kiln::Template Racer(const RaceContent& content, BallType type, const std::string& name, const std::string& texture);
// The player's visible ball, the scene's ball object: follows the player's
// graphic. Its name is the texture's, so each ball choice is distinct.
SceneObjectTemplate PlayerBall(const RaceContent& content, const std::string& texture);
// The crown on the leader.
kiln::Template Crown();
// The race's UI: the progress bar (child "ProgressBar", its fill image on
// child "Fill") and the standings panel (child "Standings", shown once the
// player has landed, its rows under "Positions").
kiln::Template RaceUi();
// One standings row: place, name, distance texts, the first-place marker and
// the racer's ball, in that order.
kiln::Template StandingsRow();
// A hill piece: pivot at its left edge, surface chain, mesh and decorations.
kiln::Template Hill(const RaceContent& content, const HillShape& shape, kiln::MaterialRef material);
// The landing zone, placed 21 m up: its floor (tagged "Landing") lies at the
// table's landingFloorY and reaches 1 m back under the last lip.
kiln::Template LandZone(const RaceContent& content);
// One distance marker; its first child's mesh is one marker spacing wide, a strip
// of the track's sand.
kiln::Template Marker(const RaceContent& content, kiln::MaterialRef sand);
kiln::Template Cloud(const std::string& texture);
// The race camera tagged "MainCamera".
kiln::Template RaceCamera();

}  // namespace race_templates
