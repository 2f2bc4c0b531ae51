#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "render/color.h"

// One knot of a hill profile: position (metres, pivot at the left edge) and
// the surface slope dy/dx there. Between knots the surface is a cubic with
// those end slopes, so a knot with a rising slope at the end of a hill is a
// launch lip.
struct HillKnot {
    float x = 0.0f;
    float y = 0.0f;
    float slope = 0.0f;
};

struct HillShape {
    std::string name;
    int minWeight = 0;
    int maxWeight = 0;
    std::vector<HillKnot> knots;
    // Where the decoration stands, as a fraction of the width.
    float decorationAt = 0.5f;

    float width() const { return knots.empty() ? 0.0f : knots.back().x; }
    // The surface sampled every step metres, left to right.
    std::vector<glm::vec2> Surface(float step) const;
};

struct RaceEnvironment {
    std::string name;
    std::string hillTexture;
    kiln::Color skyColor{1.0f};
};

// The racer's body and collider.
struct RacerBody {
    float radius = 0.5f;
    float mass = 1.0f;
    float linearDrag = 0.0f;
    float friction = 0.05f;
};

// The tunable race content of assets/race/dunes.json.
struct RaceContent {
    HillShape firstDune;
    std::vector<HillShape> hills;
    std::vector<RaceEnvironment> environments;
    std::vector<std::string> decorations;  // one variant per environment, by index
    std::vector<std::string> clouds;
    glm::vec2 cloudHeightRange{8.0f, 12.0f};
    float height = 1.0f;
    float yVariation = 0.0f;
    bool randomEnvironment = true;
    int environmentIndex = 0;
    int landingLength = 20;
    float landingFloorY = 0.0f;   // top of the landing zone's floor, world metres
    float markerSpacing = 15.24f;  // metres per 100 ft of landing distance
    float surfaceStep = 0.5f;
    // The hit (speed a contact takes out of the player's headway, m/s) from
    // which the racer crashes and the race is lost.
    float crashSpeedLoss = 16.0f;
    RacerBody racer;
    RacerBody rivalBody;  // "rival" in the table; the player's body where absent
    std::vector<std::string> boostStates;
};

// What the table may hold. Beyond these the physics asserts, a float turns
// into an int that overflows or the track takes forever to build, so a table
// outside them is refused as a whole.
struct RaceContentRanges {
    // The biggest table file read (the shipped one is about 6 KB).
    static inline size_t MaxFileBytes = 1024 * 1024;
    static constexpr size_t kMaxHills = 32;
    static constexpr size_t kMaxKnots = 64;
    static constexpr size_t kMaxEnvironments = 16;
    static constexpr size_t kMaxNames = 32;
    static constexpr double kMaxHillWidth = 200.0;
    static constexpr double kMinKnotStep = 0.5;
    static constexpr double kMaxKnotHeight = 50.0;
    static constexpr double kMaxSlope = 10.0;
    static constexpr double kMinHeight = 0.1;
    static constexpr double kMaxHeight = 10.0;
    static constexpr double kMinSurfaceStep = 0.1;
    static constexpr int kMaxLandingLength = 200;
    static constexpr double kMinRadius = 0.05;
    static constexpr double kMaxRadius = 5.0;
    // A crash lies beyond a bad landing (a speed loss above 4); above the
    // racer's top speeds it never happens.
    static constexpr double kMinCrashSpeedLoss = 8.0;
    static constexpr double kMaxCrashSpeedLoss = 100.0;
};

// Reads a table from its text: false with one error naming the first field
// that is missing, of the wrong kind or out of range (e.g.
// "hills[2].knots[3].y: 1e+30 is outside -50 .. 50").
bool ParseRaceContent(std::string_view text, RaceContent& out, std::string& error);
// Reads the table file (at most RaceContentRanges::MaxFileBytes); the
// error starts with the path.
bool LoadRaceContent(const std::string& path, RaceContent& out, std::string& error);
// The shipped table (race/dunes.json of the asset folder), read once per run.
const RaceContent* ShippedRaceContent();
// Why the shipped table was refused ("" when it was read).
const std::string& ShippedRaceContentError();
