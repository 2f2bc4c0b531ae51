#include <vector>

#include <gtest/gtest.h>

#include "core/world.h"

namespace {

using kiln::World;

struct Caller : kiln::Component {
    std::vector<double> resets;
    std::vector<double> ticks;
    void ResetBool() { resets.push_back(world().time().time); }
    void Tick() { ticks.push_back(world().time().time); }
    // Schedules the next, sooner than the ones already waiting.
    void Chain() {
        ticks.push_back(world().time().time);
        if (ticks.size() < 3) CallLater(&Caller::Chain, 0.1f);
    }
};

TEST(DelayedCalls, NewerCallDoesNotCancelAPendingOne) {
    World world;
    auto& c = world.Create("c").Add<Caller>();
    c.CallLater(&Caller::ResetBool, 2.0f);
    world.RunFor(1.0, 0.02);
    c.CallLater(&Caller::ResetBool, 2.0f);
    world.RunFor(3.5, 0.02);
    ASSERT_EQ(c.resets.size(), 2u);
    EXPECT_NEAR(c.resets[0], 2.0, 0.021);
    EXPECT_NEAR(c.resets[1], 3.0, 0.021);
}

TEST(DelayedCalls, RepeatingCallKeepsItsInterval) {
    World world;
    auto& c = world.Create("c").Add<Caller>();
    c.CallRepeating(&Caller::Tick, 0.5f, 0.25f);
    world.RunFor(1.51, 0.01);
    ASSERT_EQ(c.ticks.size(), 5u);  // 0.5, 0.75, 1.0, 1.25, 1.5
    for (size_t i = 0; i < c.ticks.size(); ++i) EXPECT_NEAR(c.ticks[i], 0.5 + 0.25 * i, 0.011);
}

TEST(DelayedCalls, RunInGameTime) {
    World world;
    world.time().timeScale = 0.0f;
    auto& c = world.Create("c").Add<Caller>();
    c.CallLater(&Caller::ResetBool, 0.1f);
    world.RunFor(1.0, 0.02);
    EXPECT_TRUE(c.resets.empty());
    world.time().timeScale = 1.0f;
    world.RunFor(0.2, 0.02);
    EXPECT_EQ(c.resets.size(), 1u);
}

// The frame skips the list while nothing is due: a call made sooner than
// those waiting, from outside or from a running call, still runs on time.
TEST(DelayedCalls, ASoonerCallRunsOnTimeWhileLaterOnesWait) {
    World world;
    auto& c = world.Create("c").Add<Caller>();
    c.CallLater(&Caller::ResetBool, 5.0f);
    world.RunFor(0.5, 0.02);
    c.CallLater(&Caller::Chain, 0.5f);
    world.RunFor(1.5, 0.02);
    ASSERT_EQ(c.ticks.size(), 3u);  // 1.0, 1.1, 1.2
    for (size_t i = 0; i < c.ticks.size(); ++i) EXPECT_NEAR(c.ticks[i], 1.0 + 0.1 * i, 0.021);
    EXPECT_TRUE(c.resets.empty());
    world.RunFor(3.1, 0.02);
    ASSERT_EQ(c.resets.size(), 1u);
    EXPECT_NEAR(c.resets[0], 5.0, 0.021);
}

TEST(DelayedCalls, EndWithTheirComponent) {
    World world;
    auto& e = world.Create("c");
    auto& c = e.Add<Caller>();
    c.CallRepeating(&Caller::Tick, 0.0f, 0.1f);
    EXPECT_TRUE(c.HasPendingCalls());
    world.Destroy(e);
    world.RunFor(0.5, 0.02);  // would crash under the sanitizer if a call reached the freed component
    SUCCEED();
}

}  // namespace
