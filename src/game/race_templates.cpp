/*
 * Turns race content into templates: callables that create a fully wired entity in the world they
 * are given. The content values they need are captured by copy, so a template does not depend on
 * the content object afterwards. Sand meshes are built once, when the template is made, and shared
 * by the entities it creates. Within a template, components are added first and their addresses
 * handed to one another afterwards, so those links hold only while the objects involved live.
 */
#include "game/race_templates.h"

#include <algorithm>
#include <memory>

#include "core/entity.h"
#include "game/upright_spin.h"
#include "physics/body.h"
#include "physics/collider_shapes.h"
#include "race/ball_graphic_movement.h"
#include "race/ball_manager.h"
#include "race/camera_manager.h"
#include "race/current_ball_graphic.h"
#include "race/dune.h"
#include "race/players_manager.h"
#include "race/variations.h"
#include "render/animator.h"
#include "render/camera.h"
#include "render/mesh_renderer.h"
#include "render/particle_system.h"
#include "render/sprite.h"
#include "ui/text.h"

namespace race_templates {
namespace {

// Depth of the sand below the surface, metres.
constexpr float kSandBase = -6.0f;
// A racer's graphic is drawn at half scale, so that the crown's place on it
// sits at the ball's shoulder.
constexpr float kGraphicScale = 0.5f;

// Makes a strip with two vertices for each surface point, one on the surface and one at the fixed
// height kSandBase. A point at y 1.5 therefore gets a column 7.5 deep, and the surface has to stay
// above -6. The texture runs once across the width, which must not be zero.
std::shared_ptr<kiln::Mesh> SandMesh(const std::vector<glm::vec2>& surface, float width) {
    auto mesh = std::make_shared<kiln::Mesh>();
    mesh->vertices.reserve(surface.size() * 2);
    for (const glm::vec2& p : surface) {
        mesh->vertices.push_back(p);
        mesh->vertices.push_back({p.x, kSandBase});
        mesh->uv.push_back({p.x / width, 1.0f});
        mesh->uv.push_back({p.x / width, 0.0f});
    }
    // Even indices lie on the surface and odd ones on the base: i = 0 gives the triangles 0, 1, 2
    // and 2, 1, 3. Writing the test as i + 1 avoids the unsigned wrap that size() - 1 would have
    // on an empty surface.
    for (uint32_t i = 0; i + 1 < surface.size(); ++i) {
        const uint32_t a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
        mesh->indices.insert(mesh->indices.end(), {a, b, c, c, b, d});
    }
    return mesh;
}

// Leaves the system unstarted; looping effects get their Play call from the code that creates
// them.
kiln::ParticleSystem& Effect(kiln::World& world, kiln::Entity& parent, const char* name, kiln::Color color, bool loop) {
    kiln::Entity& e = world.Create(name, &parent.transform());
    auto& ps = e.Add<kiln::ParticleSystem>();
    ps.color = color;
    ps.loop = loop;
    return ps;
}

// Interpolates on the first segment whose right end reaches x, so points must be ordered by rising
// x. Between (2, 1) and (4, 3), x = 3 gives t = 0.5 and height 2. Past the last point its height
// is returned, left of the first point the first segment is extended, and an empty surface gives
// 0.
float SurfaceY(const std::vector<glm::vec2>& surface, float x) {
    for (size_t i = 1; i < surface.size(); ++i) {
        if (surface[i].x >= x) {
            const glm::vec2 a = surface[i - 1], b = surface[i];
            // The lower bound keeps two points with the same x from dividing by zero.
            const float t = (x - a.x) / std::max(b.x - a.x, 1e-6f);
            return a.y + (b.y - a.y) * t;
        }
    }
    return surface.empty() ? 0.0f : surface.back().y;
}

}  // namespace

// Each call makes two objects without a common parent: the root holds the body, collider and
// BallManager, the graphic holds the visuals and BallGraphicMovement. They are tied together only
// by the pointers set here, so removing or replacing one has to take the other into account.
kiln::Template Racer(const RaceContent& content, BallType type, const std::string& name, const std::string& texture) {
    const RacerBody body = content.racer;
    const std::vector<std::string> captions = content.boostStates;
    return [=](kiln::World& world) -> kiln::Entity& {
        kiln::Entity& root = world.Create(name);
        root.SetLayer(kRacerLayer);
        if (type == BallType::Player) root.SetTag("Player");
        // The body starts unsimulated, so physics does not move the racer while it waits at the
        // start. With rotation frozen, contacts do not turn it either, and its facing comes from
        // the transform.
        auto& rigid = root.Add<kiln::Body>(kiln::BodySettings{
            .mass = body.mass, .linearDrag = body.linearDrag, .freezeRotation = true, .simulated = false});
        root.Add<kiln::CircleCollider>(body.radius, kiln::ColliderSettings{.friction = body.friction});
        // Facing a point just left of straight down: the state a racer has
        // after touching a down-slope, so that a first contact on level
        // ground still drives it forwards.
        root.transform().LookAt(glm::vec3(-0.01f, -1.0f, 0.0f));

        // The tip's right axis is the racer's local down-slope tangent once
        // the racer looks at its contact point.
        kiln::Entity& tip = world.Create("BallTip", &root.transform());
        // The turn takes the right axis (1, 0, 0) to (0, -1, 0) in the root's frame.
        tip.transform().SetLocalRotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(0, 0, 1)));

        // The graphic is its own object: it leans on its own and carries the
        // crown, while the body turns to face its contact points.
        kiln::Entity& graphic = world.Create(name);
        // The graphic has no parent to inherit a place from, so it copies the root's.
        graphic.transform().SetPosition(root.transform().position());
        graphic.transform().SetLocalScale(glm::vec3(kGraphicScale));
        // Its effects and, while it leads, the crown.
        graphic.transform().ReserveChildren(8);
        auto& anim = graphic.Add<kiln::Animator>();
        auto& effects = graphic.Add<CurrentBallGraphic>();
        // An empty texture leaves out only the ball sprite and its spin; the effects and movement
        // are still wired.
        if (!texture.empty()) {
            kiln::Entity& ball = world.Create("Ball", &graphic.transform());
            auto& sprite = ball.Add<kiln::Sprite>();
            sprite.texture = texture;
            // Dividing by the graphic's scale cancels it: a radius of 0.5 gives a size of 2, drawn
            // 1 unit across, which matches the collider.
            sprite.size = glm::vec2(body.radius * 2.0f / kGraphicScale);
            sprite.sortingOrder = kBallSortingOrder;
            auto& spin = ball.Add<UprightSpin>();
            spin.body = &rigid;
            spin.radius = body.radius;
        }
        kiln::ParticleSystem& fire = Effect(world, graphic, "Fire", kiln::ColorFromBytes(255, 120, 30), true);
        fire.Play();
        kiln::ParticleSystem& trail = Effect(world, graphic, "Trail", kiln::ColorFromBytes(255, 240, 200, 160), true);
        trail.Play();
        effects.specialFireParticle = fire.entity().weak();
        effects.trail = trail.entity().weak();
        // Called once both effect handles are set, so that it finds them in place.
        effects.Reset();

        auto& bm = root.Add<BallManager>();
        bm.CharType = type;
        bm.Name = name;
        bm.rigid = &rigid;
        bm.ballTip = &tip.transform();
        bm.BallObject = &graphic;
        bm.charAnim = &anim;
        // These three do not loop and are not played here, unlike the fire, the trail and the
        // speed lines.
        bm.hitparticle = &Effect(world, root, "HitParticle", kiln::ColorFromBytes(200, 160, 90), false);
        bm.boostparticle = &Effect(world, root, "BoostParticle", kiln::ColorFromBytes(120, 220, 255), false);
        bm.deathparticle = &Effect(world, root, "DeathParticle", kiln::ColorFromBytes(90, 60, 40), false);
        kiln::ParticleSystem& lines = Effect(world, root, "HighSpeed", kiln::Color(1.0f, 1.0f, 1.0f, 0.6f), true);
        lines.Play();
        // The lines are already playing but sit on an inactive entity. BallManager receives that
        // entity, not the particle system.
        lines.entity().SetActive(false);
        bm.HighSpeed = &lines.entity();
        bm.BoostStates = captions;

        auto& follow = graphic.Add<BallGraphicMovement>();
        follow.rigid = &rigid;
        follow.BM = &bm;
        // The crown sits 0.9 behind the graphic (its local z): the graphic
        // stands that much in front so the crown is drawn in the racers' plane.
        follow.Offset = {0.0f, 0.0f, -PlayersManager::kCrownPosition.z * kGraphicScale};
        return root;
    };
}

SceneObjectTemplate PlayerBall(const RaceContent& content, const std::string& texture) {
    const float radius = content.racer.radius;
    return {texture, [=](kiln::World& world) -> kiln::Entity& {
                kiln::Entity& ball = world.Create(texture);
                auto& sprite = ball.Add<kiln::Sprite>();
                sprite.texture = texture;
                // The full diameter, without the division used in Racer, because this ball has no
                // half-scaled parent.
                sprite.size = glm::vec2(radius * 2.0f);
                sprite.sortingOrder = kBallSortingOrder;
                ball.Add<SceneBallFollow>().radius = radius;
                return ball;
            }};
}

kiln::Template Crown() {
    return [](kiln::World& world) -> kiln::Entity& {
        kiln::Entity& crown = world.Create("Crown");
        auto& s = crown.Add<kiln::Sprite>();
        s.texture = "crown";
        s.size = {1.2f, 1.0f};
        s.sortingOrder = kCrownSortingOrder;
        return crown;
    };
}

kiln::Template Hill(const RaceContent& content, const HillShape& shape, kiln::MaterialRef material) {
    const std::vector<glm::vec2> surface = shape.Surface(content.surfaceStep);
    const std::vector<std::string> decorations = content.decorations;
    const float width = shape.width();
    // The fraction becomes a local x: 0.25 on a hill 40 wide puts the decorations at 10.
    const float decoX = shape.decorationAt * width;
    const std::string name = shape.name;
    // Hills from this template point at this one mesh, so editing its vertices through one hill
    // changes the others too.
    const auto mesh = SandMesh(surface, width);
    return [=](kiln::World& world) -> kiln::Entity& {
        kiln::Entity& hill = world.Create(name);
        auto& renderer = hill.Add<kiln::MeshRenderer>();
        renderer.mesh = mesh;
        renderer.material = material;
        // Listed right to left: the chain collides with what comes from above.
        std::vector<glm::vec2> chain(surface.rbegin(), surface.rend());
        // The chain is a fresh copy for each hill and can be moved away; the captured surface
        // stays intact for the next one.
        hill.Add<kiln::ChainCollider>(std::move(chain), kiln::ColliderSettings{.friction = 0.05f});
        hill.Add<Dune>().DuneMesh = &renderer;
        auto& variations = hill.Add<Variations>();
        // The decorations share one spot, so showing several at once would overlap them.
        // Variations gets pointers to these children.
        for (const std::string& deco : decorations) {
            kiln::Entity& d = world.Create(deco, &hill.transform());
            // The lift of 0.6 is half the sprite's height of 1.2.
            d.transform().SetLocalPosition({decoX, SurfaceY(surface, decoX) + 0.6f, 0.5f});
            auto& s = d.Add<kiln::Sprite>();
            s.texture = deco;
            s.size = {1.2f, 1.2f};
            s.sortingOrder = 1;
            variations.HillVariations.push_back(&d);
        }
        return hill;
    };
}

kiln::Template LandZone(const RaceContent& content) {
    const float floorY = content.landingFloorY;
    return [=](kiln::World& world) -> kiln::Entity& {
        kiln::Entity& zone = world.Create("LandZone");
        kiln::Entity& floor = world.Create("Floor", &zone.transform());
        // The tag is on the floor, which has the collider, and not on the zone above it.
        floor.SetTag("Landing");
        // The floor starts just under the last lip: reaching further back it
        // would stand above the last valley.
        constexpr float back = 1.0f, ahead = 600.0f;
        // The box is 601 wide and centred at 299.5, so it spans -1 to 600. The extra 0.5 is half
        // its height, which puts the top at floorY - 21. A marker's strip lies at floorY - 4.9
        // from its own pivot, so the two surfaces meet only when the marker's pivot is 16.1 below
        // the zone's.
        floor.transform().SetLocalPosition({(ahead - back) * 0.5f, floorY - 21.0f - 0.5f, 0.0f});
        floor.Add<kiln::BoxCollider>(glm::vec2(back + ahead, 1.0f), kiln::ColliderSettings{.friction = 0.8f});
        return zone;
    };
}

kiln::Template Marker(const RaceContent& content, kiln::MaterialRef sand) {
    const float spacing = content.markerSpacing;
    const float floorY = content.landingFloorY;
    // The strip is exactly one marker spacing long and starts at the pivot, so markers placed that
    // far apart join without a gap or an overlap.
    auto strip = std::make_shared<kiln::Mesh>();
    strip->vertices = {{0, 0}, {spacing, 0}, {spacing, kSandBase}, {0, kSandBase}};
    strip->uv = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    strip->indices = {0, 1, 2, 0, 2, 3};
    return [=](kiln::World& world) -> kiln::Entity& {
        kiln::Entity& marker = world.Create("Marker");
        // The strip lies on the landing floor, 4.9 m below the marker's pivot.
        kiln::Entity& ground = world.Create("Strip", &marker.transform());
        ground.transform().SetLocalPosition({0.0f, floorY - 4.9f, 0.0f});
        auto& r = ground.Add<kiln::MeshRenderer>();
        r.mesh = strip;
        r.material = sand;
        kiln::Entity& post = world.Create("Post", &marker.transform());
        // The post is 2 high, so raising its centre by 1 stands its foot on the floor.
        post.transform().SetLocalPosition({0.0f, floorY - 4.9f + 1.0f, 0.2f});
        auto& s = post.Add<kiln::Sprite>();
        s.texture = "marker_post";
        s.size = {0.3f, 2.0f};
        kiln::Entity& label = world.Create("Label", &marker.transform());
        // This is 0.4 above the top of the post.
        label.transform().SetLocalPosition({0.0f, floorY - 4.9f + 2.4f, 0.2f});
        // Only the size is set here; the wording is left to the code that uses the marker.
        label.Add<kiln::Text>().fontSize = 24;
        return marker;
    };
}

kiln::Template Cloud(const std::string& texture) {
    return [=](kiln::World& world) -> kiln::Entity& {
        kiln::Entity& cloud = world.Create("Cloud");
        auto& s = cloud.Add<kiln::Sprite>();
        s.texture = texture;
        s.size = {5.0f, 2.5f};
        // Below the decorations' order of 1, so clouds do not cover them.
        s.sortingOrder = -5;
        return cloud;
    };
}

kiln::Template RaceCamera() {
    return [](kiln::World& world) -> kiln::Entity& {
        kiln::Entity& e = world.Create("Main Camera");
        e.SetTag("MainCamera");
        // Smaller z is nearer the viewer here, so -10 keeps the racers, the posts at 0.2 and the
        // decorations at 0.5 in front of the camera.
        e.transform().SetPosition({3.0f, 2.4f, -10.0f});
        e.Add<kiln::Camera>().orthographicSize = 4.0f;
        e.Add<CameraManager>();
        return e;
    };
}

}  // namespace race_templates
