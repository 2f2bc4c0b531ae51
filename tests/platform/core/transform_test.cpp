#include <memory>

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "core/world.h"

namespace {

using kiln::World;

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transforms, ChildFollowsParentAndKeepsWorldWhenReparented) {
    World world;
    auto& parent = world.Create("p").transform();
    auto& child = world.Create("c").transform();
    parent.SetPosition({10, 0, 0});
    parent.SetLocalScale({2, 2, 2});
    parent.SetAngleZ(90);
    child.SetPosition({10, 2, 0});
    child.SetParent(&parent, true);
    ExpectNear(child.position(), {10, 2, 0});
    ExpectNear(child.localPosition(), {1, 0, 0});
    parent.SetPosition({0, 0, 0});
    ExpectNear(child.position(), {0, 2, 0});
    ExpectNear(child.lossyScale(), {1, 1, 1});
    child.SetParent(nullptr, true);
    ExpectNear(child.position(), {0, 2, 0});
    EXPECT_EQ(parent.childCount(), 0u);
}

TEST(Transforms, LookAtPointsForwardAndKeepsUpNearTheHint) {
    World world;
    auto& t = world.Create("t").transform();
    t.SetPosition({0, 0, 0});
    t.LookAt({1, -1, 0});
    ExpectNear(t.forward(), glm::normalize(glm::vec3(1, -1, 0)));
    EXPECT_NEAR(glm::dot(t.right(), t.forward()), 0.0f, 1e-5f);
    EXPECT_GT(t.up().y, 0.0f);
    // Straight down along the hint: still a proper rotation, forward as asked.
    t.LookAt({0, -5, 0});
    ExpectNear(t.forward(), {0, -1, 0});
    EXPECT_NEAR(glm::length(t.right()), 1.0f, 1e-5f);
}

TEST(Transforms, RotateAboutALocalAxisAndChangeFlag) {
    World world;
    auto& t = world.Create("t").transform();
    t.ClearChanged();
    t.Rotate({0, 1, 0}, 90);
    EXPECT_TRUE(t.hasChanged());
    ExpectNear(t.right(), {0, 0, -1});
    ExpectNear(t.TransformPoint({1, 0, 0}), {0, 0, -1});
}


// Counts how often the transform it watches told it of a change.
class CountingWatch final : public kiln::TransformWatch {
public:
    int told = 0;
    int moves = 0;
    int turns = 0;  // told of a turn alone
    void SetHearsTurns(bool on) { HearTurns(on); }

private:
    void OnTransformChanged(bool moved) override {
        ++told;
        moves += moved;
        turns += !moved;
    }
};

TEST(TransformWatches, ToldWhenTheFlagGoesUpAndOfMovesWhileItIsUp) {
    World world;
    auto& parent = world.Create("p").transform();
    auto& child = world.Create("c", &parent).transform();
    child.ClearChanged();
    CountingWatch watch;
    child.Watch(watch);
    EXPECT_EQ(watch.told, 0);

    child.SetAngleZ(30.0f);
    child.SetAngleZ(40.0f);  // a second turn while the flag is up
    EXPECT_EQ(watch.told, 1);
    EXPECT_EQ(watch.moves, 0);
    child.SetPosition({1, 0, 0});  // a move is told even so
    EXPECT_EQ(watch.told, 2);
    EXPECT_EQ(watch.moves, 1);
    child.ClearChanged();
    parent.SetAngleZ(10.0f);  // through the parent: the child moves
    EXPECT_EQ(watch.told, 3);
    EXPECT_EQ(watch.moves, 2);
    parent.SetAngleZ(0.0f);

    // The flag already up: told at once when the watch starts.
    CountingWatch late;
    child.Watch(late);
    EXPECT_EQ(late.told, 1);

    // The mirror's own write-back leaves the flag down and tells nobody,
    // but the children still see their parent move.
    CountingWatch onParent;
    parent.ClearChanged();
    child.ClearChanged();
    parent.Watch(onParent);
    parent.SetPositionFromMirror({5, 0, 0});
    EXPECT_FALSE(parent.hasChanged());
    EXPECT_EQ(onParent.told, 0);
    EXPECT_TRUE(child.hasChanged());
    EXPECT_EQ(watch.moves, 4);
    EXPECT_NEAR(child.position().x, 6.0f, 1e-5f);

    const int told = watch.told;
    child.Unwatch(watch);
    child.ClearChanged();
    child.SetPosition({0, 0, 0});
    EXPECT_EQ(watch.told, told);
    EXPECT_EQ(watch.watched(), nullptr);
}

// A change does not walk down to transforms nobody watches: they must still
// read it, and a watch started on one later must hear it.
TEST(TransformWatches, UnwatchedDescendantsReadTheirAncestorsChanges) {
    World world;
    auto& root = world.Create("root").transform();
    auto& mid = world.Create("mid", &root).transform();
    auto& leaf = world.Create("leaf", &mid).transform();
    auto& other = world.Create("other").transform();
    leaf.ClearChanged();
    mid.ClearChanged();
    const uint64_t placed = leaf.placementVersion();

    root.SetAngleZ(10.0f);
    EXPECT_TRUE(mid.hasChanged());
    EXPECT_TRUE(leaf.hasChanged());
    EXPECT_NE(leaf.placementVersion(), placed);
    leaf.ClearChanged();
    EXPECT_FALSE(leaf.hasChanged());
    EXPECT_TRUE(mid.hasChanged());  // cleared one by one, as before

    // Its own turn leaves a transform's placement; a sibling's change leaves it unchanged.
    const uint64_t turned = leaf.placementVersion();
    leaf.SetAngleZ(5.0f);
    other.SetPosition({1, 0, 0});
    EXPECT_EQ(leaf.placementVersion(), turned);
    leaf.ClearChanged();

    // Flag up through the root before the watch starts: told at once, and
    // from then on by every change above.
    root.SetPosition({2, 0, 0});
    CountingWatch late;
    leaf.Watch(late);
    EXPECT_EQ(late.told, 1);
    leaf.ClearChanged();
    root.SetAngleZ(20.0f);
    EXPECT_EQ(late.told, 2);
    EXPECT_EQ(late.moves, 2);

    // A watched tree moved under a parent that has seen changes already:
    // that parent's changes reach it too.
    other.SetPosition({3, 0, 0});
    root.SetParent(&other, true);
    leaf.ClearChanged();
    const int told = late.told;
    other.SetPosition({4, 0, 0});
    EXPECT_EQ(late.told, told + 1);
    EXPECT_TRUE(leaf.hasChanged());
    EXPECT_NEAR(leaf.position().x, root.position().x, 1e-5f);
}

// A parent that is watched itself (a racer's body) skips its children while
// none of them has a watch below: a watch that turns up below later, however
// it gets there, must still hear the parent's changes.
TEST(TransformWatches, AWatchArrivingBelowAWatchedParentHearsIt) {
    enum class Arrival { WatchedUnderIt, WatchedThenParented, TwoLevelsDown };
    for (const Arrival arrival : {Arrival::WatchedUnderIt, Arrival::WatchedThenParented, Arrival::TwoLevelsDown}) {
        SCOPED_TRACE(static_cast<int>(arrival));
        World world;
        auto& parent = world.Create("parent").transform();
        CountingWatch own;
        parent.Watch(own);
        auto& sibling = world.Create("graphic", &parent).transform();
        kiln::Transform* mid = arrival == Arrival::TwoLevelsDown ? &world.Create("mid", &parent).transform() : nullptr;
        auto& child = world.Create("child", arrival == Arrival::WatchedUnderIt ? &parent : mid).transform();
        parent.SetPosition({1, 0, 0});  // the cascade meets no watch below yet
        CountingWatch below;
        child.Watch(below);
        if (arrival == Arrival::WatchedThenParented) child.SetParent(&parent, true);
        child.ClearChanged();
        sibling.ClearChanged();
        const int told = below.told;

        parent.SetAngleZ(30.0f);
        EXPECT_EQ(below.told, told + 1);
        EXPECT_TRUE(child.hasChanged());
        EXPECT_TRUE(sibling.hasChanged());
        child.ClearChanged();
        parent.SetPositionFromMirror({2, 0, 0});
        EXPECT_EQ(below.told, told + 2);
    }
}

// A watch deaf to turns (a body keeping its own rotation) hears moves only,
// whether or not another watch of the same transform hears the turns; it is
// told of turns again once it asks for them.
TEST(TransformWatches, AWatchDeafToTurnsHearsMovesOnly) {
    for (const bool withListener : {false, true}) {
        SCOPED_TRACE(withListener);
        World world;
        auto& parent = world.Create("p").transform();
        auto& t = world.Create("t", &parent).transform();
        CountingWatch deaf, listener;
        deaf.SetHearsTurns(false);
        t.ClearChanged();
        t.Watch(deaf);
        if (withListener) t.Watch(listener);

        t.SetAngleZ(30.0f);
        EXPECT_EQ(deaf.told, 0);
        EXPECT_TRUE(t.hasChanged());
        EXPECT_EQ(listener.turns, withListener ? 1 : 0);
        t.SetPosition({1, 0, 0});  // a move while the flag is up: told
        EXPECT_EQ(deaf.moves, 1);
        t.ClearChanged();
        parent.SetAngleZ(10.0f);  // the parent's turn moves it
        EXPECT_EQ(deaf.moves, 2);
        EXPECT_EQ(deaf.turns, 0);

        t.ClearChanged();
        deaf.SetHearsTurns(true);
        t.SetAngleZ(40.0f);
        EXPECT_EQ(deaf.turns, 1);
        t.ClearChanged();
        deaf.SetHearsTurns(false);
        t.Unwatch(listener);
        t.SetAngleZ(50.0f);
        EXPECT_EQ(deaf.turns, 1);
    }
}

// Either may go first without the other keeping a pointer to it.
TEST(TransformWatches, WatchAndTransformMayEndInEitherOrder) {
    World world;
    kiln::Entity& e = world.Create("e");
    {
        CountingWatch first, second, third;
        e.transform().Watch(first);
        e.transform().Watch(second);
        e.transform().Watch(third);
    }  // gone while watching, the middle one too
    CountingWatch kept;
    e.transform().Watch(kept);
    e.transform().ClearChanged();
    e.transform().SetPosition({1, 2, 0});
    EXPECT_EQ(kept.told, 1);

    auto outlives = std::make_unique<CountingWatch>();
    {
        World other;
        other.Create("short-lived").transform().Watch(*outlives);
        EXPECT_NE(outlives->watched(), nullptr);
    }
    EXPECT_EQ(outlives->watched(), nullptr);
    outlives.reset();
}

}  // namespace
