#pragma once
#include <string>

#include "core/world.h"
#include "game/race_content.h"
#include "race/ball_type.h"
#include "render/material.h"

// Physics layer of the racers: racers pass through each other.
inline constexpr int kRacerLayer = 8;

// The race's scene-object templates, built from the content table.
namespace race_templates {

// A racer: body, collider, controller, its tip, the visible ball and effects.
kiln::Template Racer(const RaceContent& content, BallType type, const std::string& name, const std::string& texture);
// A hill piece: pivot at its left edge, surface chain, mesh and decorations.
kiln::Template Hill(const RaceContent& content, const HillShape& shape, kiln::MaterialRef material);
// The landing zone, placed 21 m up: its floor (tagged "Landing") lies at the
// table's landingFloorY and reaches 12 m back under the last hill.
kiln::Template LandZone(const RaceContent& content);
// One distance marker; its first child's mesh is one marker spacing wide.
kiln::Template Marker(const RaceContent& content);
kiln::Template Cloud(const std::string& texture);
// The race camera tagged "MainCamera".
kiln::Template RaceCamera();

}  // namespace race_templates
