/*
 * Checks the shipped race table both as data and as built track. The first tests read the parsed
 * table for gaps in the hill weights, steps between pieces and the expected art names. The next
 * ones feed the loader broken files and edited copies of the shipped JSON, and expect a false
 * return with an error text instead of an exception. The last two spawn the shipped hills in the
 * race fixture's world, to see that a racer can climb them and that their collision chains are
 * well formed.
 */
#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "race_fixture.h"
#include "services/app_info.h"
#include "storage/files.h"
#include "support/temp_folder.h"

namespace {

// Returns an empty table when the shipped one did not load, so callers always get a valid
// reference and the failure is still recorded. ASSERT_NE cannot be used here because it needs a
// function that returns void.
const RaceContent& Shipped() {
    const RaceContent* c = ShippedRaceContent();
    EXPECT_NE(c, nullptr);
    static RaceContent empty;
    return c ? *c : empty;
}

TEST(ShippedContent, WeightRangesCoverEveryDraw) {
    const RaceContent& c = Shipped();
    ASSERT_GE(c.hills.size(), 5u);
    // Both ends of a range count, so 0..49 and 50..99 would cover everything, while 0..49 and
    // 51..99 would leave draw 50 without a hill.
    for (int d = 0; d <= 99; ++d) {
        const bool covered = std::any_of(c.hills.begin(), c.hills.end(),
                                         [d](const HillShape& h) { return h.minWeight <= d && d <= h.maxWeight; });
        EXPECT_TRUE(covered) << d;
    }
}

TEST(ShippedContent, PiecesJoinWithoutStepsAndTheRaceStartsDownhill) {
    const RaceContent& c = Shipped();
    std::vector<const HillShape*> all{&c.firstDune};
    for (const HillShape& h : c.hills) all.push_back(&h);
    // The first dune's right edge sets the joining height. Every hill must start and end there, so
    // any hill can follow any other; only the first dune may start at a different height.
    const float edge = c.firstDune.knots.back().y;
    for (const HillShape* h : all) {
        SCOPED_TRACE(h->name);
        EXPECT_FLOAT_EQ(h->knots.front().x, 0.0f);  // pivot at the left edge
        if (h != &c.firstDune) {
            EXPECT_FLOAT_EQ(h->knots.front().y, edge);
        }
        EXPECT_FLOAT_EQ(h->knots.back().y, edge);
        // Crests stay under the upper-point line with the racer on top.
        for (const glm::vec2& p : h->Surface(c.surfaceStep)) EXPECT_LT(p.y + c.racer.radius, 4.0f);
    }
    // The second surface point lies below the first, so the ground falls away from the very start.
    const auto first = c.firstDune.Surface(c.surfaceStep);
    EXPECT_LT(first[1].y, first[0].y);
}

TEST(ShippedContent, EnvironmentsAndArtNames) {
    const RaceContent& c = Shipped();
    std::set<std::string> textures;
    // The set drops repeats, so several environments may share a texture; only the distinct names
    // are compared.
    for (const RaceEnvironment& e : c.environments) textures.insert(e.hillTexture);
    EXPECT_EQ(textures, (std::set<std::string>{"dunes_gold", "dunes_dusk", "dunes_pale"}));
    EXPECT_EQ(c.decorations, (std::vector<std::string>{"deco_cactus", "deco_rock", "deco_palm"}));
    EXPECT_EQ(c.clouds, (std::vector<std::string>{"cloud_0", "cloud_1", "cloud_2"}));
}

TEST(ShippedContent, MalformedTableIsReportedNotThrown) {
    const std::string path = ::testing::TempDir() + "/bad_dunes.json";
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // Valid JSON of the wrong shape: the name is a number, so the failure comes from reading the
    // fields and not from parsing the text.
    std::fputs(R"({"firstDune": {"name": 3, "knots": [[0, 1], [2, 1]]}, "hills": []})", f);
    std::fclose(f);
    RaceContent out;
    std::string error;
    EXPECT_FALSE(LoadRaceContent(path, out, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(LoadRaceContent(path + ".missing", out, error));
}

// Values beyond the ranges would assert in the physics, overflow a float to
// int conversion or build the track forever: the table is refused, and the
// one error names the field.
TEST(ShippedContent, ValuesOutOfRangeRefuseTheTableNamingTheField) {
    using Json = nlohmann::ordered_json;
    std::string shippedText;
    // The raw text is needed because the cases edit single JSON values, which the parsed table no
    // longer offers.
    ASSERT_TRUE(kiln::files::ReadText(kiln::files::JoinPath(kiln::AppInfo::dataPath, "race/dunes.json"), shippedText));
    const Json shipped = Json::parse(shippedText);
    struct Case {
        const char* pointer;
        Json value;
        const char* error;
    };
    // Each row replaces one value, addressed by JSON pointer, and gives the exact error, which
    // names the same field in dotted form. Raising the fifth hill's minWeight to 90 breaks no
    // range of its own but leaves draw 85 without a hill, so that error is about the hills
    // together.
    const Case cases[] = {
        {"/height", 1e38, "height: 1e+38 is outside 0.1 .. 10"},
        {"/height", "tall", "height: needs a number, not \"tall\""},
        {"/yVariation", 1e30, "yVariation: 1e+30 is outside -100 .. 100"},
        {"/firstDune/knots/1/1", 1e30, "firstDune.knots[1].y: 1e+30 is outside -50 .. 50"},
        {"/surfaceStep", 1e-30, "surfaceStep: 1e-30 is outside 0.1 .. 5"},
        {"/hills/0/knots/4/0", 1e30, "hills[0].knots[4].x: 1e+30 is outside 0 .. 200"},
        {"/hills/1/knots/2/0", 6.6, "hills[1].knots[2].x: must lie at least 0.5 past the knot before"},
        {"/landingLength", 1000000, "landingLength: 1000000 is outside 0 .. 200"},
        {"/racer/radius", 1e30, "racer.radius: 1e+30 is outside 0.05 .. 5"},
        {"/rival/linearDrag", -1, "rival.linearDrag: -1 is outside 0 .. 100"},
        {"/environmentIndex", 3, "environmentIndex: 3 is outside 0 .. 2"},
        {"/environments/1/skyColor/0", 2, "environments[1].skyColor[0]: 2 is outside 0 .. 1"},
        {"/hills/4/minWeight", 90, "hills: no hill's minWeight .. maxWeight covers the draw 85"},
        {"/clouds/0", std::string(100, 'c'), "clouds[0]: is longer than 64 bytes"},
        // At or below a bad landing's speed loss every rough contact would crash.
        {"/crashSpeedLoss", 4, "crashSpeedLoss: 4 is outside 8 .. 100"},
        {"/crashSpeedLoss", 1e30, "crashSpeedLoss: 1e+30 is outside 8 .. 100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer);
        // Edits a fresh copy for each row, so one bad value never hides behind another.
        Json edited = shipped;
        edited[Json::json_pointer(c.pointer)] = c.value;
        RaceContent out;
        std::string error;
        EXPECT_FALSE(ParseRaceContent(edited.dump(), out, error));
        EXPECT_EQ(error, c.error);
    }
    // The unedited text must load; otherwise the refusals above could come from the shipped table
    // itself.
    RaceContent out;
    std::string error;
    EXPECT_TRUE(ParseRaceContent(shippedText, out, error)) << error;

    TempFolder folder;
    // One byte over the limit and nothing but spaces. The error speaks of size and not of bad
    // JSON, so size is judged before the content.
    ASSERT_TRUE(kiln::files::WriteText(folder / "big.json", std::string(RaceContentRanges::MaxFileBytes + 1, ' ')));
    EXPECT_FALSE(LoadRaceContent(folder / "big.json", out, error));
    EXPECT_EQ(error, folder / "big.json" + ": over its size limit");
}

// The drive direction points into an up-slope, so steep climbs could hold a
// racer still; on every shipped hill a racer resting at the steepest point of
// the climb gets going again without touch.
TEST_F(RaceTest, RacerClimbsEveryShippedUpSlopeFromRest) {
    const RaceContent& shipped = Shipped();
    content = shipped;
    std::vector<HillShape> all = shipped.hills;
    all.push_back(shipped.firstDune);
    for (const HillShape& h : all) {
        SCOPED_TRACE(h.name);
        kiln::Entity& hill = world.Spawn(race_templates::Hill(shipped, h, std::make_shared<kiln::Material>()));
        // As the track lays it: scaled to the table's height.
        hill.transform().SetLocalScale({1.0f, shipped.height, 1.0f});
        auto s = h.Surface(shipped.surfaceStep);
        // The points are scaled like the hill's transform, so the steepest place is found on the
        // surface the racer will really touch.
        for (glm::vec2& p : s) p.y *= shipped.height;
        // Holds the right end of the steepest segment so far. It starts at 1 because every slope
        // is taken against the point before.
        size_t steep = 1;
        for (size_t i = 1; i < s.size(); ++i) {
            const float k = (s[i].y - s[i - 1].y) / (s[i].x - s[i - 1].x);
            if (k > (s[steep].y - s[steep - 1].y) / (s[steep].x - s[steep - 1].x)) steep = i;
        }
        const glm::vec2 at = s[steep];
        // Starts 0.3 to the left of the steepest point and 0.3 above resting height, so the racer
        // drops onto the climb without any run-up.
        BallManager& bm = Racer(at + glm::vec2(-0.3f, shipped.racer.radius + 0.3f));
        Frames(1);
        bm.EnableMovement();
        Frames(75);
        // After 75 frames the racer must be more than one unit past the steepest point; sliding
        // back or hanging in place fails.
        EXPECT_GT(bm.transform().position().x, at.x + 1.0f);
        world.Destroy(hill);
        world.Destroy(bm.entity());
        Frames(1);
    }
}

TEST_F(RaceTest, ShippedHillChainsHaveNoShortEdges) {
    const RaceContent& shipped = Shipped();
    for (const HillShape& h : shipped.hills) {
        kiln::Entity& hill = world.Spawn(race_templates::Hill(shipped, h, std::make_shared<kiln::Material>()));
        hill.transform().SetLocalScale({1.0f, shipped.height, 1.0f});
        // The chain's points are read only after a frame has run with the scaled transform.
        Frames(1);
        const auto& pts = hill.Get<kiln::ChainCollider>()->builtPoints();
        ASSERT_GE(pts.size(), 2u);
        // Listed right to left, so that the chain faces up.
        EXPECT_GT(pts.front().x, pts.back().x);
        // Neighbouring points must stay more than 0.005 apart after scaling, so near-duplicates in
        // a hill's surface show up here under the hill's name.
        for (size_t i = 1; i < pts.size(); ++i) EXPECT_GT(glm::length(pts[i] - pts[i - 1]), 0.005f) << h.name;
    }
}

}  // namespace
