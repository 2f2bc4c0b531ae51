/*
 * Checks coins from pickup to the burst that flies to the counter. CoinsRotator gives a coin its
 * trigger pickup, its spin and its drop onto the ground, CoinsParent prepares a whole group, and
 * CoinsAnimator runs the burst with its sounds. Pickup goes through the physics world and ends in
 * the shared GameManager score and the sound controller. The burst is driven by real time, so it
 * is tested with game time almost stopped.
 */
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "audio/audio_clip.h"
#include "audio/audio_source.h"
#include "core/world.h"
#include "framework/game_manager.h"
#include "framework/lumo_sfx_controller.h"
#include "physics/body.h"
#include "physics/collider_shapes.h"
#include "physics/physics_world.h"
#include "race/coins_animator.h"
#include "race/coins_parent.h"
#include "race/coins_rotator.h"
#include "support/temp_data_folder.h"

namespace {

using kiln::Entity;
using kiln::World;

// Layers are bit positions: a coin's DetectLayer mask is built as 1u << kGroundLayer.
constexpr int kGroundLayer = 8;
constexpr int kSkyLayer = 3;

// A constant mono signal whose length sets the duration at 44100 samples per second: 2 s gives
// 88200 samples.
std::shared_ptr<kiln::AudioClip> Beep(const char* name, double seconds) {
    return kiln::AudioClip::FromMono(name, std::vector<float>(static_cast<size_t>(seconds * 44100), 0.2f));
}

Entity& Coin(World& w, const char* name, kiln::Transform* parent = nullptr) {
    Entity& e = w.Create(name, parent);
    // As a trigger the coin reports contact without pushing the racer away.
    e.Add<kiln::CircleCollider>(0.3f, kiln::ColliderSettings{.isTrigger = true});
    e.Add<CoinsRotator>();
    return e;
}

// A flat ground whose top lies at y = 0 from x = -10 to 10.
Entity& Ground(World& w, int layer = kGroundLayer, float topY = 0.0f) {
    Entity& e = w.Create("Ground");
    e.SetLayer(layer);
    // The box is one unit thick, so its centre lies half a unit below the wanted top.
    e.transform().SetPosition({0.0f, topY - 0.5f, 0.0f});
    e.Add<kiln::BoxCollider>(glm::vec2(20.0f, 1.0f));
    return e;
}

struct CoinScene : ::testing::Test {
    TempDataFolder folder;
    World world;
    // Declared after world because it is built from it; members are destroyed in reverse order, so
    // the physics goes first.
    kiln::PhysicsWorld physics{world};

    // The score lives in a singleton that outlasts each test's world, so it is reset before and
    // after to keep tests independent.
    void SetUp() override { GameManager::ResetForTests(); }
    void TearDown() override { GameManager::ResetForTests(); }

    // A racer falling through a coin at the origin.
    Entity& Racer(const char* name, const char* tag) {
        Entity& e = world.Create(name);
        e.SetTag(tag);
        // With radii of 0.5 and 0.3, contact begins once the racer's centre has fallen from 2 to
        // 0.8.
        e.transform().SetPosition({0.0f, 2.0f, 0.0f});
        e.Add<kiln::Body>();
        e.Add<kiln::CircleCollider>(0.5f);
        return e;
    }
};

TEST_F(CoinScene, OnlyThePlayerTakesACoinForOnePointAndOneSound) {
    Entity& audio = world.Create("Audio");
    auto& sfxSource = audio.Add<kiln::AudioSource>();
    auto& sfx = audio.Add<Lumo_SFXController>();
    sfx.SFXAudioSource = sfxSource.weak<kiln::AudioSource>();
    sfx.CoinPick = Beep("CoinPick", 2.0);
    Entity& coin = Coin(world, "Coin");
    kiln::Weak<Entity> coinRef = coin.weak();

    Entity& rival = Racer("LUKE", "Untagged");
    world.RunFor(0.5);
    EXPECT_TRUE(coinRef) << "a rival passes through coins";
    EXPECT_EQ(GameManager::Instance().Score, 0);
    // The rival goes before the player arrives, so that the point and the sound can come from the
    // player alone.
    world.Destroy(rival);

    Racer("YOU", "Player");
    // Limits the wait to 60 frames, about one second, so a missed pickup fails the test instead of
    // looping forever.
    int frames = 0;
    while (coinRef && frames++ < 60) world.Step(1.0 / 60.0);
    EXPECT_FALSE(coinRef) << "the player takes the coin";
    world.RunFor(0.5);
    EXPECT_EQ(GameManager::Instance().Score, 1);
    EXPECT_TRUE(sfxSource.isPlaying());
    ASSERT_TRUE(sfxSource.clip());
    EXPECT_EQ(sfxSource.clip()->name(), "CoinPick");
    // One start: 0.5 s plus the frames of the fall into a 2 s clip.
    EXPECT_LT(sfxSource.time(), 1.2);
}

TEST_F(CoinScene, GroupSettlesEachCoinOntoTheGroundBelow) {
    Ground(world);
    // A layer the coins do not look at, between them and the ground.
    Ground(world, kSkyLayer, 3.0f).transform().SetPosition({0.0f, 2.5f, 0.0f});
    Entity& group = world.Create("Coins");
    group.transform().SetPosition({0.0f, 5.0f, 0.0f});
    // Gives the group a parent so that the later null check proves CoinsParent detached it.
    Entity& holder = world.Create("Track");
    group.transform().SetParent(&holder.transform());
    const float localX[] = {0.25f, 1.0f, 3.0f};  // x 2, 8 and 24 once the group is scaled by 8
    std::vector<Entity*> coins;
    for (float x : localX) {
        Entity& c = Coin(world, "Coin", &group.transform());
        c.transform().SetLocalPosition({x, 0.0f, 0.0f});
        // Cancels the group's scale of 8, leaving each coin at world scale 1.
        c.transform().SetLocalScale(glm::vec3(1.0f / 8.0f));
        c.Get<CoinsRotator>()->DetectLayer = 1u << kGroundLayer;
        coins.push_back(&c);
    }
    auto& parent = group.Add<CoinsParent>();
    // A step of zero length runs the first frame, where the settling happens, without letting the
    // coins spin.
    world.Step(0.0);

    // Three coins yield four entries, so code that walks Coins must not assume one entry per coin.
    ASSERT_EQ(parent.Coins.size(), 4u);
    EXPECT_EQ(group.transform().parent(), nullptr);
    EXPECT_EQ(group.transform().localScale(), glm::vec3(8.0f));
    // Coins come to rest 0.2 above the ground's top at 0. The ground ends at x = 10, so the coin
    // at 24 finds nothing below and keeps the group's height of 5.
    const struct {
        float x, y;
    } expected[] = {{2.0f, 0.2f}, {8.0f, 0.2f}, {24.0f, 5.0f}};  // the last has no ground below
    for (size_t i = 0; i < coins.size(); ++i) {
        const glm::vec3 p = coins[i]->transform().position();
        EXPECT_NEAR(p.x, expected[i].x, 1e-4f) << i;
        EXPECT_NEAR(p.y, expected[i].y, 1e-3f) << i;
    }
}

TEST_F(CoinScene, CoinSpinsAboutItsOwnUpAxis) {
    Entity& coin = Coin(world, "Coin");
    world.Step(0.0);
    world.RunFor(0.75, 0.01);  // 90 degrees at 120 per second
    // After a quarter turn about the up axis the coin's right vector has left x and lies along z;
    // the absolute value accepts either direction of spin.
    const glm::vec3 right = coin.transform().right();
    EXPECT_NEAR(right.x, 0.0f, 1e-3f);
    EXPECT_NEAR(std::abs(right.z), 1.0f, 1e-3f);
}

TEST_F(CoinScene, BurstPlaysOneSoundAsEachCoinArrivesInRealTime) {
    // At one hundredth speed the roughly 3.5 real seconds of this test add only about 0.035 s of
    // game time, so an animation bound to game time would hardly have begun.
    world.time().timeScale = 0.01f;
    Entity& counter = world.Create("CoinCounter");
    counter.transform().SetPosition({10.0f, 10.0f, 0.0f});
    Entity& speaker = world.Create("Speaker");
    auto& source = speaker.Add<kiln::AudioSource>();

    // The child coins and all references are in place before EndBuild(), so the animator never
    // starts half wired.
    world.BeginBuild();
    Entity& burst = world.Create("CoinBurst");
    std::vector<Entity*> coins;
    for (int i = 0; i < 3; ++i) {
        Entity& c = world.Create("Coin", &burst.transform());
        c.transform().SetLocalPosition({static_cast<float>(i), 0.0f, 0.0f});
        coins.push_back(&c);
    }
    auto& anim = burst.Add<CoinsAnimator>();
    anim.CoinObject = counter.weak();
    anim.sound = source.weak<kiln::AudioSource>();
    anim.coinsound = Beep("coin", 0.1);
    world.EndBuild();

    float peak = 0.0f;
    const double frame = 1.0 / 60.0;
    // The first phase only pops the burst up to 1.3 times its size; no coin may have sounded yet.
    for (double t = 0.0; t < 1.45; t += frame) {
        world.Step(frame);
        peak = std::max(peak, burst.transform().localScale().x);
        EXPECT_EQ(anim.coinSoundsPlayed(), 0);
    }
    EXPECT_NEAR(peak, 1.3f, 0.01f);

    // Each coin's sound plays in the frame it has shrunk away at the counter.
    for (double t = 0.0; t < 2.0; t += frame) {
        world.Step(frame);
        int arrived = 0;
        // Each comparison adds 0 or 1. Comparing the totals in every frame ties each sound to the
        // very frame of an arrival, not just to the final count.
        for (Entity* c : coins) arrived += c->transform().localScale().x == 0.0f;
        EXPECT_EQ(anim.coinSoundsPlayed(), arrived);
    }
    EXPECT_EQ(anim.coinSoundsPlayed(), 3);
    for (Entity* c : coins) {
        EXPECT_NEAR(glm::distance(c->transform().position(), counter.transform().position()), 0.0f, 1e-3f);
    }
    EXPECT_FLOAT_EQ(burst.transform().localScale().x, 1.0f);
    EXPECT_LT(world.time().time, 0.05) << "all of it ran in real time";
    ASSERT_TRUE(source.clip());
    EXPECT_EQ(source.clip()->name(), "coin");
}

}  // namespace
