/*
 * Tests how a world swaps scenes: what a load destroys, what survives it and when it takes effect.
 * LoadSceneNow acts before it returns, so each test uses it to get its starting scene, while loads
 * requested with LoadScene or LoadSceneAsync are carried out by later Step calls. The Menu scene
 * creates a new Keeper on each load, which the tests follow through the static Keeper::Instance.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/world.h"

namespace {

using kiln::Entity;
using kiln::World;

// Persistent singleton in the usual form: the first instance keeps itself
// across scenes, a second one destroys its entity at once.
class Keeper : public kiln::Component {
public:
    static inline Keeper* Instance = nullptr;
    void OnCreate() override {
        if (Instance && Instance != this) {
            world().Destroy(entity());
            return;
        }
        Instance = this;
        world().KeepAcrossScenes(entity());
    }
    void OnDestroyed() override {
        // Only the registered instance clears the pointer, so a duplicate being destroyed leaves
        // the survivor registered.
        if (Instance == this) Instance = nullptr;
    }
};

class ScenesTest : public ::testing::Test {
protected:
    ScenesTest() {
        Keeper::Instance = nullptr;
        world.RegisterScene("Menu", [this](World& w) {
            ++menuLoads;
            w.Create("menu-object");
            w.Create("keeper").Add<Keeper>();
        });
        world.RegisterScene("Race", [](World& w) { w.Create("race-object"); });
    }
    // This body runs before the members are destroyed, so the pointer is already null when world
    // goes.
    ~ScenesTest() override { Keeper::Instance = nullptr; }
    World world;
    int menuLoads = 0;
};

TEST_F(ScenesTest, LoadReplacesSceneObjectsButKeepsPersistentOnes) {
    world.LoadSceneNow("Menu");
    Keeper* first = Keeper::Instance;
    ASSERT_NE(first, nullptr);
    // A weak handle can still be tested after the load destroys the object; a plain pointer would
    // dangle.
    auto menuObject = world.FindByName("menu-object")->weak();

    world.LoadScene("Race");
    EXPECT_EQ(world.activeScene(), "Menu");  // deferred to the end of the frame
    world.Step(0.02);
    EXPECT_EQ(world.activeScene(), "Race");
    EXPECT_FALSE(menuObject);
    EXPECT_NE(world.FindByName("race-object"), nullptr);
    EXPECT_EQ(Keeper::Instance, first);
    EXPECT_NE(world.FindByName("keeper"), nullptr);
}

TEST_F(ScenesTest, SecondPersistentInstanceDestroysItselfAtOnce) {
    world.LoadSceneNow("Menu");
    Keeper* first = Keeper::Instance;
    world.LoadScene("Menu");
    world.Step(0.02);
    world.Step(0.02);
    EXPECT_EQ(menuLoads, 2);
    EXPECT_EQ(Keeper::Instance, first);
    EXPECT_EQ(world.FindAll<Keeper>().size(), 1u);
}

TEST_F(ScenesTest, AsyncLoadWaitsForActivation) {
    world.LoadSceneNow("Menu");
    auto load = world.LoadSceneAsync("Race");
    load->allowActivation = false;
    // 0.1 in steps of 0.02 gives about five frames, and the load holds at 0.9 through them.
    world.RunFor(0.1, 0.02);
    EXPECT_FALSE(load->isDone);
    EXPECT_FLOAT_EQ(load->progress, 0.9f);
    EXPECT_EQ(world.activeScene(), "Menu");
    load->allowActivation = true;
    world.Step(0.02);
    EXPECT_TRUE(load->isDone);
    EXPECT_EQ(world.activeScene(), "Race");
}

TEST_F(ScenesTest, UnknownSceneLoadsNothing) {
    world.LoadSceneNow("Menu");
    world.LoadScene("Nowhere");
    world.Step(0.02);
    EXPECT_EQ(world.activeScene(), "Menu");
    EXPECT_NE(world.FindByName("menu-object"), nullptr);
}

}  // namespace
