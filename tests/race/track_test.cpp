/*
 * Checks the track generator: how many hills it lays, which ones it picks, where they, the clouds,
 * the landing zone and the markers end up, and how the chosen environment colours the scene. The
 * fixture fills a DunesManager with small made-up templates of known width, so positions can be
 * added up by hand. The layout runs in the first world step, so a test changes the generator's
 * fields before that step and reads the results after it. Results also reach PlayersManager, whose
 * MaxDistance and LandStartPoint mark the start of the landing stretch.
 */
#include <memory>
#include <string>
#include <vector>

#include "race/dune.h"
#include "race/dunes_manager.h"
#include "race/variations.h"
#include "race_fixture.h"
#include "render/camera.h"
#include "render/mesh_renderer.h"
#include "render/render_settings.h"
#include "ui/text.h"

namespace {

// A flat rectangle from x = 0 to width, made of two triangles. Its left edge lies on the pivot, so
// a hill placed at x ends at x + width, where the next one has to begin.
std::shared_ptr<kiln::Mesh> Quad(float width) {
    auto m = std::make_shared<kiln::Mesh>();
    m->vertices = {{0, 0}, {width, 0}, {width, 2}, {0, 2}};
    m->indices = {0, 1, 2, 0, 2, 3};
    return m;
}

// A hill of the given width named name, with `variants` decoration children.
kiln::Template TestHill(std::string name, float width, int variants = 2) {
    // Captures by value, because the template is stored and run later, when the arguments of
    // TestHill are gone.
    return [=](kiln::World& w) -> kiln::Entity& {
        kiln::Entity& e = w.Create(name);
        e.transform().SetPosition({5.0f, 9.0f, 3.0f});  // moved by the generator
        auto& r = e.Add<kiln::MeshRenderer>();
        r.mesh = Quad(width);
        // Points at the renderer on the same entity, which carries the mesh whose width the test
        // chose.
        e.Add<Dune>().DuneMesh = &r;
        auto& v = e.Add<Variations>();
        for (int i = 0; i < variants; ++i) v.HillVariations.push_back(&w.Create("variant", &e.transform()));
        return e;
    };
}

class TrackTest : public RaceTest {
protected:
    // Only fills in the fields; nothing is laid out until a test steps the world. That leaves each
    // test free to replace templates or lengths first.
    TrackTest() {
        kiln::Entity& cam = world.Create("cam");
        cam.SetTag("MainCamera");
        camera = &cam.Add<kiln::Camera>();
        kiln::Entity& root = world.Create("DunesManager");
        dm = &root.Add<DunesManager>();
        dm->duneCollector = &world.Create("Dunes").transform();
        dm->Collector = &world.Create("Markers").transform();
        dm->FirstDune = TestHill("first", 20.0f);
        // The two ranges overlap from 40 to 49 on purpose, for the test of which entry wins.
        dm->HillPrefabs = {{TestHill("a", 10.0f), 0, 49}, {TestHill("b", 15.0f), 40, 99}};
        dm->cloudsResources = {[](kiln::World& w) -> kiln::Entity& { return w.Create("cloud"); }};
        dm->cloudHeightRange = {8.0f, 12.0f};
        dm->LandZone = [](kiln::World& w) -> kiln::Entity& { return w.Create("zone"); };
        dm->LandingPrefab = [](kiln::World& w) -> kiln::Entity& {
            kiln::Entity& m = w.Create("marker");
            w.Create("strip", &m.transform()).Add<kiln::MeshRenderer>().mesh = Quad(15.0f);
            w.Create("label", &m.transform()).Add<kiln::Text>();
            return m;
        };
        dm->LandingLength = 3;
        dm->yVariation = -1.0f;
        dm->Height = 1.5f;
        dm->HillsMaterial = std::make_shared<kiln::Material>();
        dm->Environments = {{"dunes_gold", kiln::Color(1, 0, 0, 1)}, {"dunes_dusk", kiln::Color(0, 1, 0, 1)}};
        // Picks the second environment, so a generator that ignored the index and used the first
        // would be noticed.
        dm->Index = 1;
    }
    std::vector<std::string> HillNames() const {
        std::vector<std::string> names;
        for (const kiln::Transform* t : dm->dunes) names.push_back(t->entity().name());
        return names;
    }
    DunesManager* dm = nullptr;
    kiln::Camera* camera = nullptr;
};

// The length is the level held between 7 and 22, and the first dune is part of the count. The
// cases sit on both sides of each limit: levels 1 and 7 give 7 hills, 8 gives 8, and 22 and 23
// give 22.
TEST_F(TrackTest, TrackLengthFollowsTheLevelWithinSevenToTwentyTwo) {
    const std::pair<int, int> cases[] = {{1, 7}, {7, 7}, {8, 8}, {22, 22}, {23, 22}};
    for (auto [level, hills] : cases) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        // A separate world for each level, since a generator lays its track in its first step. The
        // level has to be saved before that step.
        kiln::World w;
        kiln::PhysicsWorld p(w);
        w.Create("PlayersManager").Add<PlayersManager>();
        SaveData::Instance->Level = level;
        auto& gen = w.Create("gen").Add<DunesManager>();
        gen.FirstDune = TestHill("first", 20.0f);
        // One entry covers the whole range from 0 to 99, so whichever number is drawn finds a
        // hill.
        gen.HillPrefabs = {{TestHill("a", 10.0f), 0, 99}};
        gen.duneCollector = &w.Create("Dunes").transform();
        w.Step(kFrame);
        EXPECT_EQ(gen.LevelLength, hills);
        EXPECT_EQ(gen.dunes.size(), static_cast<size_t>(hills));
    }
}

TEST_F(TrackTest, OverlappingRangesGoToTheEarlierEntry) {
    for (int d = 0; d <= 99; ++d) {
        // ChooseHill returns a pointer into HillPrefabs, so the addresses tell which entry was
        // chosen. A draw of 45 lies in both ranges and goes to the first; 50 goes to the second,
        // and 100 lies in neither and gives null.
        const kiln::Template* t = dm->ChooseHill(d);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t, d <= 49 ? &dm->HillPrefabs[0].Hill : &dm->HillPrefabs[1].Hill) << d;
    }
    EXPECT_EQ(dm->ChooseHill(100), nullptr);
}

TEST_F(TrackTest, HillsJoinEdgeToEdgeFromTheFirstDune) {
    Frames(1);
    ASSERT_EQ(dm->dunes.size(), 7u);
    EXPECT_EQ(dm->dunes.front()->entity().name(), "first");
    // Running right edge of the track, where the next hill must start. The first dune takes it to
    // 20, and each later hill adds 10 or 15, so after seven hills it is between 80 and 110.
    float x = 0.0f;
    for (const kiln::Transform* t : dm->dunes) {
        EXPECT_FLOAT_EQ(t->position().x, x);
        EXPECT_FLOAT_EQ(t->position().y, -1.0f);
        EXPECT_FLOAT_EQ(t->position().z, 0.0f);
        EXPECT_FLOAT_EQ(t->localScale().y, 1.5f);
        EXPECT_EQ(t->parent(), dm->duneCollector);
        x += t->entity().name() == "first" ? 20.0f : t->entity().name() == "a" ? 10.0f : 15.0f;
    }
    // A cloud per hill, above its left edge.
    int clouds = 0;
    for (const kiln::Transform* c : dm->transform().children()) {
        if (c->entity().name() != "cloud") continue;
        ++clouds;
        EXPECT_GE(c->localPosition().y, 8.0f);
        EXPECT_LE(c->localPosition().y, 12.0f);
        EXPECT_TRUE(c->localPosition().z == 0.0f || c->localPosition().z == -1.0f);
    }
    EXPECT_EQ(clouds, 7);
    // The landing zone and the run-up's end.
    kiln::Entity* zone = world.FindByName("zone");
    ASSERT_NE(zone, nullptr);
    // The zone begins where the last hill ends, and the run-up stops 12 before it. A track that
    // ends at 80 has its zone at x = 80 and a MaxDistance of 68.
    EXPECT_EQ(zone->transform().position(), glm::vec3(x, 21.0f, 0.0f));
    EXPECT_FLOAT_EQ(PlayersManager::Instance->MaxDistance, x - 12.0f);
    EXPECT_EQ(PlayersManager::Instance->LandStartPoint, glm::vec3(x - 12.0f, 0.0f, 0.0f));
}

// The physics world sees each hill where it was placed as soon as the track
// is laid out: the chain is built after the move and the scale, not at the
// origin and rebuilt by the next step.
TEST_F(TrackTest, HillChainsAndTheLandingFloorAreBuiltInPlace) {
    // Wraps a TestHill and adds a collider to it, so that rays have something to hit. The hill
    // template is captured by value because it runs after this lambda has returned.
    const auto chained = [](std::string name, float width) {
        const kiln::Template hill = TestHill(name, width);
        return kiln::Template([hill, width](kiln::World& w) -> kiln::Entity& {
            kiln::Entity& e = hill(w);
            // Flat, 1 m above the hill's pivot, listed right to left.
            e.Add<kiln::ChainCollider>(std::vector<glm::vec2>{{width, 1.0f}, {0.0f, 1.0f}});
            return e;
        });
    };
    dm->FirstDune = chained("first", 20.0f);
    dm->HillPrefabs = {{chained("a", 10.0f), 0, 49}, {chained("b", 15.0f), 40, 99}};
    dm->LandZone = [](kiln::World& w) -> kiln::Entity& {
        kiln::Entity& zone = w.Create("zone");
        w.Create("floor", &zone.transform()).Add<kiln::BoxCollider>(glm::vec2(4.0f, 1.0f));
        return zone;
    };
    Frames(1);  // lays the track out after this frame's physics step
    ASSERT_EQ(dm->dunes.size(), 7u);
    for (const kiln::Transform* t : dm->dunes) {
        const float width = t->entity().name() == "first" ? 20.0f : t->entity().name() == "a" ? 10.0f : 15.0f;
        const float mid = t->position().x + 0.5f * width;
        // Cast from above the middle of the hill, away from the joints with its neighbours. The
        // entity check below then proves that this hill's own chain was hit.
        const kiln::RaycastHit hit = physics.Raycast({mid, 30.0f}, {0.0f, -1.0f}, 100.0f);
        ASSERT_TRUE(hit) << t->entity().name() << " at " << mid;
        EXPECT_EQ(&hit.collider->entity(), &t->entity());
        // y -1 for the hill, its 1 m scaled by 1.5.
        EXPECT_NEAR(hit.point.y, 0.5f, 1e-4f);
    }
    const kiln::Entity* zone = world.FindByName("zone");
    ASSERT_NE(zone, nullptr);
    const glm::vec2 at(zone->transform().position());
    const kiln::RaycastHit floor = physics.Raycast({at.x, at.y + 10.0f}, {0.0f, -1.0f}, 100.0f);
    ASSERT_TRUE(floor);
    EXPECT_EQ(floor.collider->entity().name(), "floor");
    // The floor is 1 high and centred on the zone, so its top lies 0.5 above it: with the zone at
    // y = 21 the ray must stop at 21.5.
    EXPECT_NEAR(floor.point.y, at.y + 0.5f, 1e-4f);
}

TEST_F(TrackTest, MarkersCountOffHundredFeetSteps) {
    Frames(1);
    const float start = PlayersManager::Instance->LandStartPoint.x;
    ASSERT_EQ(dm->Collector->childCount(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        kiln::Transform* m = dm->Collector->child(k);
        EXPECT_EQ(m->entity().GetInChildren<kiln::Text>()->text(), std::to_string(100 * (k + 1)) + " ft");
        // Markers follow one another by the 15 of their strip's width, starting at the landing
        // start and not after it. From a start of 68 they stand at 68, 83 and 98, labelled 100,
        // 200 and 300 ft.
        EXPECT_FLOAT_EQ(m->position().x, start + 15.0f * static_cast<float>(k));
        EXPECT_FLOAT_EQ(m->position().y, 4.9f);
    }
}

// The landing start must not depend on placing a marker, because the race still needs it when
// LandingLength is 0.
TEST_F(TrackTest, NoMarkersStillSetsTheLandingStart) {
    dm->LandingLength = 0;
    Frames(1);
    EXPECT_EQ(dm->Collector->childCount(), 0u);
    EXPECT_GT(PlayersManager::Instance->MaxDistance, 0.0f);
    EXPECT_FLOAT_EQ(PlayersManager::Instance->LandStartPoint.x, PlayersManager::Instance->MaxDistance);
}

TEST_F(TrackTest, EnvironmentDressesMaterialCameraFogAndVariants) {
    Frames(1);
    EXPECT_EQ(dm->EnvIndex, 1);
    EXPECT_EQ(dm->HillsMaterial->mainTexture, "dunes_dusk");
    EXPECT_EQ(camera->backgroundColor, kiln::Color(0, 1, 0, 1));
    EXPECT_EQ(kiln::RenderSettings::Current().fogColor, kiln::Color(0, 1, 0, 1));
    // The environment's index also picks the decoration: with index 1 the second child is shown
    // and the first is hidden.
    const auto& variants = dm->dunes.front()->entity().Get<Variations>()->HillVariations;
    EXPECT_FALSE(variants[0]->activeSelf());
    EXPECT_TRUE(variants[1]->activeSelf());
}

TEST_F(TrackTest, EnvironmentBeyondTheVariantsShowsNone) {
    // A single variant while the environment index is 1, so the index lies past the end of the
    // list. The generator must hide what is there and neither wrap around nor show the last one.
    dm->FirstDune = TestHill("first", 20.0f, 1);
    Frames(1);
    const auto& variants = dm->dunes.front()->entity().Get<Variations>()->HillVariations;
    ASSERT_EQ(variants.size(), 1u);
    EXPECT_FALSE(variants[0]->activeSelf());
}

TEST_F(TrackTest, SameSeedLaysTheSameTrack) {
    // Lays a full track in a world of its own and returns the environment index followed by the
    // hill names, so two layouts compare as strings. The seed is set before the step, as the
    // layout draws its numbers there.
    auto lay = [](uint64_t seed) {
        kiln::World w;
        kiln::PhysicsWorld p(w);
        w.random().Seed(seed);
        // The longest track leaves 21 hills to be drawn from three kinds, so two different seeds
        // are very unlikely to give the same string by chance.
        SaveData::Instance->Level = 22;
        auto& gen = w.Create("gen").Add<DunesManager>();
        gen.FirstDune = TestHill("first", 20.0f);
        gen.HillPrefabs = {{TestHill("a", 10.0f), 0, 32}, {TestHill("b", 10.0f), 33, 65}, {TestHill("c", 10.0f), 66, 99}};
        gen.duneCollector = &w.Create("Dunes").transform();
        gen.IsRandom = true;
        gen.Environments = {{"x", {}}, {"y", {}}, {"z", {}}};
        w.Step(kFrame);
        std::string names = std::to_string(gen.EnvIndex);
        for (const kiln::Transform* t : gen.dunes) names += t->entity().name();
        return names;
    };
    EXPECT_EQ(lay(5), lay(5));
    EXPECT_NE(lay(5), lay(6));
}

}  // namespace
