// The race content table: a table that is accepted holds only values within
// the ranges, and every hill samples to a bounded, finite surface; a
// refused one names its field in a short printable error.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "game/race_content.h"

namespace {
using R = RaceContentRanges;

// Both ends are included. A NaN fails because its comparisons are false, so with finite limits
// this also proves that the value is finite.
bool Within(double v, double min, double max) { return v >= min && v <= max; }

// Checks one hill, either the first dune or an entry of the hill list. The table is needed as
// well, for its sampling step, height and variation.
void CheckShape(const HillShape& h, const RaceContent& c) {
    // Comes first because front() on an empty list is undefined.
    FUZZ_CHECK(h.knots.size() >= 2 && h.knots.size() <= R::kMaxKnots, "knot count");
    FUZZ_CHECK(h.knots.front().x == 0.0f, "a hill starts at its pivot");
    for (size_t i = 0; i < h.knots.size(); ++i) {
        const HillKnot& k = h.knots[i];
        FUZZ_CHECK(Within(k.x, 0.0, R::kMaxHillWidth), "knot x");
        FUZZ_CHECK(Within(k.y, -R::kMaxKnotHeight, R::kMaxKnotHeight), "knot y");
        FUZZ_CHECK(Within(k.slope, -R::kMaxSlope, R::kMaxSlope), "knot slope");
        // Each knot lies at least the minimum step to the right of the one before it. The 1e-4
        // allows for float rounding in the sum.
        if (i > 0) FUZZ_CHECK(k.x >= h.knots[i - 1].x + static_cast<float>(R::kMinKnotStep) - 1e-4f, "knots in order");
    }
    // Weights are inclusive bounds on the draws 0 to 99 that the entry point tries.
    FUZZ_CHECK(h.minWeight >= 0 && h.minWeight <= h.maxWeight && h.maxWeight <= 99, "weights");
    FUZZ_CHECK(Within(h.decorationAt, 0.0, 1.0), "decoration place");
    const auto surface = h.Surface(c.surfaceStep);
    // Built from the limits rather than the table's own step: the most steps that fit the widest
    // hill, plus one, doubled, plus the knots. With a width limit of 100, a least step of 0.5 and
    // 4 knots it would be (200 + 1) * 2 + 4 = 406.
    const double bound = (R::kMaxHillWidth / R::kMinSurfaceStep + 1.0) * 2.0 + static_cast<double>(h.knots.size());
    FUZZ_CHECK(surface.size() >= 2 && static_cast<double>(surface.size()) <= bound, "a bounded surface");
    for (const auto& p : surface) {
        FUZZ_CHECK(std::isfinite(p.x) && std::isfinite(p.y), "a finite surface");
        // A cubic between knots stays within reach of its ends.
        FUZZ_CHECK(std::fabs(p.y * c.height + c.yVariation) < 1e5f, "a surface of sensible height");
    }
}

void CheckBody(const RacerBody& b) {
    // The body's mass must be at least 0.01, while drag and friction may be zero.
    FUZZ_CHECK(Within(b.radius, R::kMinRadius, R::kMaxRadius), "radius");
    FUZZ_CHECK(Within(b.mass, 0.01, 100.0), "mass");
    FUZZ_CHECK(Within(b.linearDrag, 0.0, 100.0) && Within(b.friction, 0.0, 10.0), "drag and friction");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    RaceContent c;
    std::string error;
    if (!ParseRaceContent(text, c, error)) {
        // The emptiness test is separate because an empty line counts as short and printable. A
        // refused table's contents are not examined.
        FUZZ_CHECK(!error.empty() && fuzz::IsShortPrintableLine(error), "a refusal gives a short printable reason");
        return 0;
    }
    FUZZ_CHECK(!c.hills.empty() && c.hills.size() <= R::kMaxHills, "hill count");
    CheckShape(c.firstDune, c);
    // Ranges may overlap but leave no gap. Hills weighted 0 to 49 and 50 to 99 pass; with 51 to 99
    // instead, draw 50 finds no hill and the check fails.
    for (int draw = 0; draw <= 99; ++draw) {
        bool covered = false;
        for (const HillShape& h : c.hills) covered |= h.minWeight <= draw && draw <= h.maxWeight;
        FUZZ_CHECK(covered, "every draw finds a hill");
    }
    for (const HillShape& h : c.hills) CheckShape(h, c);
    FUZZ_CHECK(!c.environments.empty() && c.environments.size() <= R::kMaxEnvironments, "environment count");
    // With three environments the index may be 0, 1 or 2.
    FUZZ_CHECK(c.environmentIndex >= 0 && c.environmentIndex < static_cast<int>(c.environments.size()), "environment index");
    for (const RaceEnvironment& e : c.environments) {
        for (int i = 0; i < 4; ++i) FUZZ_CHECK(Within(e.skyColor[i], 0.0, 1.0), "sky colour");
    }
    FUZZ_CHECK(Within(c.height, R::kMinHeight, R::kMaxHeight) && Within(c.yVariation, -100.0, 100.0), "height");
    FUZZ_CHECK(Within(c.surfaceStep, R::kMinSurfaceStep, 5.0), "surface step");
    FUZZ_CHECK(c.landingLength >= 0 && c.landingLength <= R::kMaxLandingLength, "landing length");
    FUZZ_CHECK(Within(c.markerSpacing, 1.0, 100.0) && Within(c.landingFloorY, -100.0, 100.0), "landing zone");
    FUZZ_CHECK(c.cloudHeightRange.x <= c.cloudHeightRange.y && Within(c.cloudHeightRange.x, -100.0, 500.0) &&
                   Within(c.cloudHeightRange.y, -100.0, 500.0),
               "cloud heights");
    // These lists have only an upper limit, so they may be empty, unlike the hills and
    // environments.
    FUZZ_CHECK(c.clouds.size() <= R::kMaxNames && c.decorations.size() <= R::kMaxNames && c.boostStates.size() <= R::kMaxNames,
               "name lists");
    CheckBody(c.racer);
    CheckBody(c.rivalBody);
    return 0;
}
