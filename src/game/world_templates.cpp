/*
 * Builds the race scenery as trees of entities. CoinGroup, CoinBurst, Crowd and Aeroplane return
 * lambdas that hold their settings by value and build a new tree on each call, while Cloud and
 * CloudRow already have a template's signature and are used directly. Where a tree has children,
 * the parent's behaviour component is added after them, so they exist by then. The spectator mesh
 * and the crowd's controller are built once and shared by every crowd.
 */
#include "game/world_templates.h"

#include <cmath>
#include <string>

#include "audio/audio_source.h"
#include "physics/collider_shapes.h"
#include "race/aeroplane.h"
#include "race/cloud.h"
#include "race/cloud_manager.h"
#include "race/coins_animator.h"
#include "race/coins_parent.h"
#include "race/coins_rotator.h"
#include "race/crowd_sim.h"
#include "render/animation_clip.h"
#include "render/animator.h"
#include "render/animator_controller.h"
#include "render/color.h"
#include "render/mesh_renderer.h"
#include "render/sprite.h"

namespace world_templates {
namespace {

constexpr int kCloudShapes = 3;  // cloud_0 .. cloud_2
// Spectators draw one below this, at 4. The other orders here are 50 for burst coins, -5 for the
// aeroplane's body and -4 for its propeller, which therefore lies over the body.
constexpr int kSceneryOrder = 5;

// Built on the first call and shared from then on; it is const because every spectator points to
// the same mesh.
std::shared_ptr<const kiln::Mesh> SpectatorMesh() {
    // A body and a head in one mesh, 0.5 m wide, 1.2 m tall, standing on y = 0.
    static const auto mesh = [] {
        auto m = std::make_shared<kiln::Mesh>();
        m->vertices = {{-0.25f, 0.0f},  {0.25f, 0.0f},  {0.25f, 0.8f}, {-0.25f, 0.8f},
                       {-0.17f, 0.85f}, {0.17f, 0.85f}, {0.17f, 1.2f}, {-0.17f, 1.2f}};
        // Each coordinate is the vertex's place in the 0.5 by 1.2 box, so one picture spans body
        // and head without distortion: x = -0.17 gives (-0.17 + 0.25) / 0.5 = 0.16, and y = 0.8
        // gives 0.8 / 1.2, about 0.66.
        m->uv = {{0, 0},        {1, 0},        {1, 0.66f}, {0, 0.66f},
                 {0.16f, 0.7f}, {0.84f, 0.7f}, {0.84f, 1}, {0.16f, 1}};
        // Two triangles for the body (vertices 0 to 3) and two for the head (4 to 7), all wound
        // the same way.
        m->indices = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
        return m;
    }();
    return mesh;
}

std::vector<kiln::MaterialRef> DefaultCrowdMaterials() {
    const kiln::Color tints[] = {
        kiln::ColorFromBytes(0xE0, 0x4F, 0x3F), kiln::ColorFromBytes(0x3F, 0x7F, 0xE0),
        kiln::ColorFromBytes(0x4D, 0xB8, 0x5A), kiln::ColorFromBytes(0xF2, 0xC1, 0x3A),
        kiln::ColorFromBytes(0x9B, 0x5C, 0xD6)};
    std::vector<kiln::MaterialRef> out;
    for (const kiln::Color& c : tints) out.push_back(std::make_shared<kiln::Material>(kiln::Material{"", c}));
    return out;
}

kiln::ClipCurve Curve(kiln::ClipProperty property, std::vector<kiln::Keyframe> keys) {
    return kiln::ClipCurve{property, std::move(keys)};
}

// Every move drives height, stretch and lean, so switching moves never
// leaves a pose of the previous one behind.
std::shared_ptr<const kiln::AnimationClip> Move(const char* name, float length,
                                                std::vector<kiln::Keyframe> height,
                                                std::vector<kiln::Keyframe> stretch,
                                                std::vector<kiln::Keyframe> lean) {
    auto clip = std::make_shared<kiln::AnimationClip>();
    clip->name = name;
    clip->length = length;
    // The moves repeat until the controller switches. In CrowdMoves the last key of each curve
    // falls exactly on the clip's length; keep the two in step when changing a tempo.
    clip->loop = true;
    clip->curves = {Curve(kiln::ClipProperty::PositionY, std::move(height)),
                    Curve(kiln::ClipProperty::ScaleY, std::move(stretch)),
                    Curve(kiln::ClipProperty::AngleZ, std::move(lean))};
    return clip;
}

}  // namespace

// One controller serves all spectators. What differs between them, the "Index" value and the
// speed, is set on each one's own Animator.
std::shared_ptr<const kiln::AnimatorController> CrowdMoves() {
    static const auto controller = [] {
        auto c = std::make_shared<kiln::AnimatorController>();
        c->AddState(kCrowdMoves[0],
                    Move(kCrowdMoves[0], 1.6f, {{0, 0}, {1.6f, 0}}, {{0, 1}, {0.8f, 1.04f}, {1.6f, 1}},
                         {{0, -4}, {0.8f, 4}, {1.6f, -4}}));
        c->AddState(kCrowdMoves[1], Move(kCrowdMoves[1], 0.5f, {{0, 0}, {0.25f, 0.15f}, {0.5f, 0}},
                                         {{0, 0.94f}, {0.25f, 1.04f}, {0.5f, 0.94f}}, {{0, 0}, {0.5f, 0}}));
        c->AddState(kCrowdMoves[2], Move(kCrowdMoves[2], 0.8f, {{0, 0}, {0.8f, 0}}, {{0, 1}, {0.8f, 1}},
                                         {{0, -12}, {0.4f, 12}, {0.8f, -12}}));
        // The jump starts crouched at 0.85 height, stretches to 1.1 at 0.1 s as it leaves the
        // ground, peaks 0.6 m up at 0.4 s, lands at 0.7 s, squashes to 0.85 at 0.75 s and
        // straightens by 1 s.
        c->AddState(
            kCrowdMoves[3],
            Move(kCrowdMoves[3], 1.0f, {{0, 0}, {0.1f, 0}, {0.4f, 0.6f}, {0.7f, 0}, {1.0f, 0}},
                 {{0, 0.85f}, {0.1f, 1.1f}, {0.65f, 1}, {0.75f, 0.85f}, {1.0f, 1}}, {{0, 0}, {1.0f, 0}}));
        // Transitions name their target by number, so the AddState calls above must keep the order
        // of kCrowdMoves: "Index" 2 leads to state 2, "Wave", from whatever state is playing. A
        // further move needs this bound raised too.
        for (int move = 0; move < 4; ++move) {
            c->AddTransition(kiln::AnimatorTransition::kAnyState, move,
                             {{"Index", kiln::AnimatorCondition::Mode::Equals, static_cast<float>(move)}});
        }
        return c;
    }();
    return controller;
}

kiln::Template CoinGroup(CoinGroupLayout layout) {
    return [layout](kiln::World& world) -> kiln::Entity& {
        kiln::Entity& group = world.Create("Coins");
        for (int i = 0; i < layout.coins; ++i) {
            kiln::Entity& coin = world.Create("Coin", &group.transform());
            // With a spacing of 1.2 the third coin gets x = 2 * 1.2 / 8 = 0.3, which becomes 2.4
            // once the group is scaled by 8.
            coin.transform().SetLocalPosition({i * layout.spacing / kCoinGroupScale, 0.0f, 0.0f});
            // The group's scale of 8 cancels this eighth, so the sprite size and collider radius
            // below can be given in settled metres.
            coin.transform().SetLocalScale(glm::vec3(1.0f / kCoinGroupScale));
            auto& sprite = coin.Add<kiln::Sprite>();
            sprite.texture = "coin";
            sprite.size = glm::vec2(layout.radius * 2.0f);
            sprite.sortingOrder = kSceneryOrder;
            // A trigger reports overlaps without pushing anything away.
            coin.Add<kiln::CircleCollider>(layout.radius, kiln::ColliderSettings{.isTrigger = true});
            coin.Add<CoinsRotator>().DetectLayer = layout.groundLayers;
        }
        group.Add<CoinsParent>();
        return group;
    };
}

kiln::Template CoinBurst(int coins, kiln::Weak<kiln::Entity> counter, kiln::Weak<kiln::AudioSource> source,
                         std::shared_ptr<kiln::AudioClip> coinSound) {
    // The copies of counter and source are weak and keep neither alive; the sound is shared, so
    // the template holds on to it.
    return [=](kiln::World& world) -> kiln::Entity& {
        kiln::Entity& burst = world.Create("CoinBurst");
        for (int i = 0; i < coins; ++i) {
            kiln::Entity& coin = world.Create("Coin", &burst.transform());
            // Spreads the coins evenly round a circle of radius 0.6: of 4 coins, coin 1 sits at
            // 6.2831853 / 4 = 1.5708 rad, which is (0, 0.6).
            const float angle =
                6.2831853f * static_cast<float>(i) / static_cast<float>(coins > 0 ? coins : 1);
            coin.transform().SetLocalPosition({0.6f * std::cos(angle), 0.6f * std::sin(angle), 0.0f});
            auto& sprite = coin.Add<kiln::Sprite>();
            sprite.texture = "coin";
            sprite.size = glm::vec2(0.5f);
            sprite.sortingOrder = 50;
        }
        auto& animator = burst.Add<CoinsAnimator>();
        animator.CoinObject = counter;
        animator.sound = source;
        animator.coinsound = coinSound;
        return burst;
    };
}

kiln::Entity& Cloud(kiln::World& world) {
    kiln::Entity& cloud = world.Create("Cloud");
    auto& sprite = cloud.Add<kiln::Sprite>();
    // With three shapes the bounds are 0 and 2, the numbers of the first and last texture.
    sprite.texture = "cloud_" + std::to_string(world.random().Range(0, kCloudShapes - 1));
    sprite.size = {3.0f, 1.5f};
    // The leading :: is needed, since inside this namespace plain Cloud means the function.
    cloud.Add<::Cloud>();
    return cloud;
}

kiln::Entity& CloudRow(kiln::World& world) {
    kiln::Entity& row = world.Create("Clouds");
    // Passes the function above as the template for the row's clouds.
    row.Add<CloudManager>().cloudPrefab = Cloud;
    return row;
}

kiln::Template Crowd(int spectators, std::vector<kiln::MaterialRef> materials) {
    // Done before the capture, so all crowds spawned from one template share the same materials.
    if (materials.empty()) materials = DefaultCrowdMaterials();
    return [spectators, materials](kiln::World& world) -> kiln::Entity& {
        kiln::Entity& crowd = world.Create("Crowd");
        for (int i = 0; i < spectators; ++i) {
            kiln::Entity& fan = world.Create("Spectator", &crowd.transform());
            fan.transform().SetLocalPosition({i * kCrowdSpacing, 0.0f, 0.0f});
            auto& mesh = fan.Add<kiln::MeshRenderer>();
            mesh.mesh = SpectatorMesh();
            mesh.sortingOrder = kSceneryOrder - 1;
            auto& moves = fan.Add<kiln::Animator>();
            // Must come before SetInteger, whose parameter belongs to this controller's
            // transitions.
            moves.controller = CrowdMoves();
            // The crowd's first change of moves finds its parameter in place.
            moves.SetInteger("Index", 0);
            // Slightly different tempos keep the row from moving in lockstep.
            moves.speed = 0.85f + 0.1f * static_cast<float>(i % 4);
        }
        // The spectators get no material in the loop; the list goes to CrowdSim instead.
        crowd.Add<CrowdSim>().crowdMaterials = materials;
        return crowd;
    };
}

// The still and the blurred propeller are both created, at the same spot; the component receives
// both, along with the engine's state.
kiln::Template Aeroplane(bool engineOn) {
    return [engineOn](kiln::World& world) -> kiln::Entity& {
        kiln::Entity& plane = world.Create("Aeroplane");
        auto& body = plane.Add<kiln::Sprite>();
        body.texture = "aeroplane";
        body.size = {3.2f, 0.8f};
        body.sortingOrder = -5;
        kiln::Entity& prop = world.Create("Prop", &plane.transform());
        // Just inside the nose: half of the body's 3.2 width is 1.6.
        prop.transform().SetLocalPosition({1.55f, 0.0f, 0.0f});
        auto& still = prop.Add<kiln::Sprite>();
        still.color = kiln::ColorFromBytes(0x44, 0x44, 0x44);
        still.size = {0.1f, 0.9f};
        still.sortingOrder = -4;
        kiln::Entity& blurred = world.Create("PropBlured", &plane.transform());
        blurred.transform().SetLocalPosition({1.55f, 0.0f, 0.0f});
        auto& blur = blurred.Add<kiln::Sprite>();
        blur.color = kiln::ColorFromBytes(0x44, 0x44, 0x44, 0x60);
        blur.size = {0.1f, 1.0f};
        blur.sortingOrder = -4;
        auto& a = plane.Add<::Aeroplane>();
        // Weak references, because the world owns the propeller entities and may destroy them
        // first.
        a.prop = prop.weak();
        a.propBlured = blurred.weak();
        a.engenOn = engineOn;
        return plane;
    };
}

}  // namespace world_templates
