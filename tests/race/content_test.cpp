#include <algorithm>
#include <set>

#include "race_fixture.h"

namespace {

const RaceContent& Shipped() {
    const RaceContent* c = ShippedRaceContent();
    EXPECT_NE(c, nullptr);
    static RaceContent empty;
    return c ? *c : empty;
}

TEST(ShippedContent, WeightRangesCoverEveryDraw) {
    const RaceContent& c = Shipped();
    ASSERT_GE(c.hills.size(), 5u);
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
    const auto first = c.firstDune.Surface(c.surfaceStep);
    EXPECT_LT(first[1].y, first[0].y);
}

TEST(ShippedContent, EnvironmentsAndArtNames) {
    const RaceContent& c = Shipped();
    std::set<std::string> textures;
    for (const RaceEnvironment& e : c.environments) textures.insert(e.hillTexture);
    EXPECT_EQ(textures, (std::set<std::string>{"dunes_gold", "dunes_dusk", "dunes_pale"}));
    EXPECT_EQ(c.decorations, (std::vector<std::string>{"deco_cactus", "deco_rock", "deco_palm"}));
    EXPECT_EQ(c.clouds, (std::vector<std::string>{"cloud_0", "cloud_1", "cloud_2"}));
}

TEST(ShippedContent, MalformedTableIsReportedNotThrown) {
    const std::string path = ::testing::TempDir() + "/bad_dunes.json";
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(R"({"firstDune": {"name": 3, "knots": [[0, 1], [2, 1]]}, "hills": []})", f);
    std::fclose(f);
    RaceContent out;
    std::string error;
    EXPECT_FALSE(LoadRaceContent(path, out, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(LoadRaceContent(path + ".missing", out, error));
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
        const auto s = h.Surface(shipped.surfaceStep);
        size_t steep = 1;
        for (size_t i = 1; i < s.size(); ++i) {
            const float k = (s[i].y - s[i - 1].y) / (s[i].x - s[i - 1].x);
            if (k > (s[steep].y - s[steep - 1].y) / (s[steep].x - s[steep - 1].x)) steep = i;
        }
        const glm::vec2 at = s[steep];
        BallManager& bm = Racer(at + glm::vec2(-0.3f, shipped.racer.radius + 0.3f));
        Frames(1);
        bm.EnableMovement();
        Frames(75);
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
        Frames(1);
        const auto& pts = hill.Get<kiln::ChainCollider>()->builtPoints();
        ASSERT_GE(pts.size(), 2u);
        // Listed right to left, so that the chain faces up.
        EXPECT_GT(pts.front().x, pts.back().x);
        for (size_t i = 1; i < pts.size(); ++i) EXPECT_GT(glm::length(pts[i] - pts[i - 1]), 0.005f) << h.name;
    }
}

}  // namespace
