/*
 * Checks in which order and in which frame the world calls component hooks, and what can still be
 * seen of objects that are being destroyed. Recorder components write each hook into one shared
 * log; a test clears the log, takes a step and compares the whole sequence, so an extra hook fails
 * as well as a missing one. Destruction has two stages: Destroy disables and hides an object at
 * once, while OnDestroyed and the removal itself come at the end of the next step. References to a
 * destroyed object may therefore be used until that step has run, but not after it.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/world.h"

namespace {

using kiln::Entity;
using kiln::World;

// Records every hook it receives as "<name>.<hook>".
class Recorder : public kiln::Component {
public:
    Recorder(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnFirstFrame() override { Note("first"); }
    void OnFrame() override { Note("frame"); }
    void OnAfterFrame() override { Note("after"); }
    void OnPhysicsStep() override { Note("physics"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroyed() override { Note("destroyed"); }
    void OnAppPaused(bool paused) override { Note(paused ? "paused" : "resumed"); }

private:
    void Note(const char* hook) { log_.push_back(name_ + "." + hook); }
    // A reference, so that all recorders of a test share one log and the order between components
    // can be seen. The log must outlive them.
    std::vector<std::string>& log_;
    std::string name_;
};

// Leaves the frame loop on its first frame, or on its n-th frame.
class Leaver : public Recorder {
public:
    // With 0 it leaves in OnFirstFrame, before any OnFrame; with n it leaves in its n-th OnFrame.
    Leaver(std::vector<std::string>& log, std::string name, int leaveAtFrame)
        : Recorder(log, std::move(name)), leaveAt_(leaveAtFrame) {}
    void OnFirstFrame() override {
        // Noted before leaving, so the log shows the hook in which the component left.
        Recorder::OnFirstFrame();
        if (leaveAt_ == 0) LeaveFrameLoop();
    }
    void OnFrame() override {
        Recorder::OnFrame();
        // Counts first and compares after, so the count starts at 1 and a leaveAt_ of 0 never
        // matches here.
        if (++frames_ == leaveAt_) LeaveFrameLoop();
    }

private:
    int leaveAt_;
    int frames_ = 0;
};

// Destroys another entity when it goes itself.
class TakesAlong : public kiln::Component {
public:
    explicit TakesAlong(Entity& other) : other_(other) {}
    // Called while the world is removing entities, so this Destroy arrives in the middle of that
    // pass. The other entity must still exist at that moment.
    void OnDestroyed() override { world().Destroy(other_); }

private:
    Entity& other_;
};

class LifecycleTest : public ::testing::Test {
protected:
    // As long as the 0.02 s frames used below, so each step owes one physics step.
    LifecycleTest() { world.time().fixedDeltaTime = 0.02f; }

    std::vector<std::string> log;  // outlives the world, whose teardown still reports
    World world;
};

TEST_F(LifecycleTest, HooksRunInFrameOrderAndStopAtDestroy) {
    Entity& e = world.Create("a");
    // On an active entity, OnCreate and OnEnable run inside Add, before any step.
    e.Add<Recorder>(log, "a");
    EXPECT_EQ(log, (std::vector<std::string>{"a.create", "a.enable"}));
    log.clear();

    world.Step(0.02);  // one physics step owed, but physics hooks only start after the first frame
    EXPECT_EQ(log, (std::vector<std::string>{"a.first", "a.frame", "a.after"}));
    log.clear();

    // One physics hook and not two: the step owed in the first frame is not made up for later.
    world.Step(0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"a.physics", "a.frame", "a.after"}));
    log.clear();

    // OnDisable runs inside Destroy. The next step brings OnDestroyed alone, with no physics or
    // frame hook before it.
    world.Destroy(e);
    EXPECT_EQ(log, (std::vector<std::string>{"a.disable"}));
    log.clear();
    world.Step(0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"a.destroyed"}));
}

TEST_F(LifecycleTest, TemplateTreeIsCreatedAfterItIsBuiltParentFirst) {
    kiln::Template tmpl = [this](World& w) -> Entity& {
        Entity& root = w.Create("root");
        root.Add<Recorder>(log, "root");
        Entity& child = w.Create("child", &root.transform());
        child.Add<Recorder>(log, "child");
        log.push_back("built");
        return root;
    };
    // While the template builds, Add runs no hooks, unlike Add on its own. They follow once the
    // tree is complete, with create and enable together for each entity, so OnCreate can already
    // find the children.
    world.Spawn(tmpl);
    EXPECT_EQ(log,
              (std::vector<std::string>{"built", "root.create", "root.enable", "child.create", "child.enable"}));
}

TEST_F(LifecycleTest, InactiveEntitiesGetNoHooksUntilActivated) {
    Entity& parent = world.Create("parent");
    // Switched off before the child exists, so adding the recorder does not even run OnCreate.
    parent.SetActive(false);
    Entity& child = world.Create("child", &parent.transform());
    child.Add<Recorder>(log, "c");
    world.RunFor(0.1, 0.02);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(child.activeInHierarchy());

    // The hooks held back so far all come by the end of one step. Physics is missing because this
    // is the component's first frame.
    parent.SetActive(true);
    world.Step(0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"c.create", "c.enable", "c.first", "c.frame", "c.after"}));
    log.clear();

    parent.SetActive(false);
    world.Step(0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"c.disable"}));
}

// A component switched off before its first frame waits, however many
// frames pass, and gets it on the first frame it is live again.
TEST_F(LifecycleTest, FirstFrameWaitsForAComponentDisabledBeforeIt) {
    Entity& e = world.Create("a");
    auto& r = e.Add<Recorder>(log, "a");
    // OnCreate and OnEnable have already run in Add, so only the first frame is still owed.
    r.SetEnabled(false);
    world.RunFor(0.1, 0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"a.create", "a.enable", "a.disable"}));
    log.clear();
    r.SetEnabled(true);
    world.Step(0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"a.enable", "a.first", "a.frame", "a.after"}));
}

TEST_F(LifecycleTest, DisabledComponentSkipsHooksAndAppPauseReachesLiveOnes) {
    Entity& e = world.Create("a");
    auto& r = e.Add<Recorder>(log, "a");
    world.Step(0.02);
    log.clear();
    r.SetEnabled(false);
    world.Step(0.02);
    // The component is disabled and must not hear of the pause.
    world.SetAppPaused(true);
    EXPECT_EQ(log, (std::vector<std::string>{"a.disable"}));
    r.SetEnabled(true);
    // The app is already paused, yet after this second call the component that is live again must
    // have heard of it.
    world.SetAppPaused(true);
    EXPECT_EQ(log.back(), "a.paused");
}

TEST_F(LifecycleTest, ComponentSpawnedDuringFrameStartsNextFrame) {
    struct Spawner : kiln::Component {
        std::vector<std::string>* log = nullptr;
        // Keeps the second step from spawning another recorder, which would add its own hooks to
        // the log.
        bool done = false;
        void OnFrame() override {
            if (done) return;
            done = true;
            // Create and enable are noted at once, in the middle of the frame, but the frame hooks
            // wait for the next step.
            world().Create("late").Add<Recorder>(*log, "late");
        }
    };
    world.Create("s").Add<Spawner>().log = &log;
    world.Step(0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"late.create", "late.enable"}));
    log.clear();
    world.Step(0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"late.first", "late.frame", "late.after"}));
}

TEST_F(LifecycleTest, WeakReferencesReadEmptyAfterTheFrameOfDestruction) {
    Entity& e = world.Create("a");
    auto& r = e.Add<Recorder>(log, "a");
    kiln::Weak<Entity> we = e.weak();
    kiln::Weak<Recorder> wr = r.weak<Recorder>();
    world.Destroy(e);
    EXPECT_TRUE(we);  // removal waits for the end of the frame
    // The entity still exists here and can be asked, though lookups by name already pass it over.
    EXPECT_TRUE(e.destroyed());
    EXPECT_EQ(world.FindByName("a"), nullptr);
    world.Step(0.02);
    EXPECT_FALSE(we);
    EXPECT_FALSE(wr);
    EXPECT_EQ(world.entityCount(), 0u);
}

TEST_F(LifecycleTest, DestroyingAParentDestroysItsChildren) {
    Entity& parent = world.Create("p");
    Entity& child = world.Create("c", &parent.transform());
    child.Add<Recorder>(log, "c");
    auto wc = child.weak();
    world.Destroy(parent);
    world.Step(0.02);
    // Only the parent was destroyed by call; the child goes in the same step.
    EXPECT_FALSE(wc);
    EXPECT_EQ(log.back(), "c.destroyed");
}

TEST_F(LifecycleTest, DestroyingOneComponentKeepsItsEntity) {
    Entity& e = world.Create("a");
    auto& r = e.Add<Recorder>(log, "a");
    auto wr = r.weak<Recorder>();
    // Destroys the component alone: after the step the entity is still found by name.
    world.Destroy(r);
    world.Step(0.02);
    EXPECT_FALSE(wr);
    EXPECT_EQ(e.Get<Recorder>(), nullptr);
    EXPECT_EQ(world.FindByName("a"), &e);
}

TEST_F(LifecycleTest, FindByTypeAndTagSkipInactiveAndDestroyed) {
    Entity& a = world.Create("a");
    a.SetTag("Player");
    a.Add<Recorder>(log, "a");
    Entity& b = world.Create("b");
    b.SetTag("Player");
    b.Add<Recorder>(log, "b");
    a.SetActive(false);
    EXPECT_EQ(world.FindWithTag("Player"), &b);
    EXPECT_EQ(world.Find<Recorder>(), b.Get<Recorder>());
    // With true, inactive entities count too, and a comes first because it was created before b.
    EXPECT_EQ(world.Find<Recorder>(true), a.Get<Recorder>());
    world.Destroy(b);
    EXPECT_EQ(world.FindWithTag("Player"), nullptr);
    // One and not two: inactive a is counted, but b is left out although no step has removed it
    // yet.
    EXPECT_EQ(world.FindAll<Recorder>(true).size(), 1u);
}

// A final type is looked up by its exact type: found behind other
// components, a destroyed one passed over, never taken for another type.
class Marker final : public kiln::Component {};

TEST_F(LifecycleTest, AFinalComponentIsFoundByItsType) {
    Entity& other = world.Create("other");
    other.Add<Recorder>(log, "r");
    Entity& e = world.Create("e");
    e.Add<Recorder>(log, "e");
    Marker& first = e.Add<Marker>();
    Marker& second = e.Add<Marker>();
    EXPECT_EQ(other.Get<Marker>(), nullptr);
    EXPECT_EQ(e.Get<Marker>(), &first);
    EXPECT_EQ(static_cast<const Entity&>(e).Get<const Marker>(), &first);
    world.Destroy(first);
    // No step has run since Destroy, so first is still in place and the search must skip it by its
    // destroyed state.
    EXPECT_EQ(world.Find<Marker>(), &second);
    std::vector<Marker*> all;
    e.GetAll(all);
    EXPECT_EQ(all, std::vector<Marker*>{&second});
    EXPECT_NE(e.Get<Recorder>(), nullptr);
}

TEST_F(LifecycleTest, RemovalTellsLoneComponentsFirstThenEntitiesInCreationOrder) {
    Entity& a = world.Create("a");
    a.Add<Recorder>(log, "a");
    Entity& b = world.Create("b");
    b.Add<Recorder>(log, "b");
    // A second recorder on b that is destroyed by itself, while b and its first recorder stay.
    auto& lone = b.Add<Recorder>(log, "b2");
    Entity& c = world.Create("c");
    c.Add<Recorder>(log, "c");
    Entity& child = world.Create("cc", &c.transform());
    child.Add<Recorder>(log, "cc");
    world.Step(0.02);
    log.clear();

    // Destroyed out of order: the removal still goes by creation.
    world.Destroy(c);
    world.Destroy(lone);
    world.Destroy(a);
    // Drops the disable hooks that the Destroy calls have just noted.
    log.clear();
    world.Step(0.02);
    // b goes through its normal frame before anything is removed. Then comes the lone component
    // b2, and after it the entities by age: a before c, though c was destroyed first. The child cc
    // goes with its parent without a call of its own.
    EXPECT_EQ(log, (std::vector<std::string>{"b.physics", "b.frame", "b.after", "b2.destroyed", "a.destroyed",
                                             "c.destroyed", "cc.destroyed"}));
    EXPECT_EQ(world.entityCount(), 1u);
    std::vector<Recorder*> kept;
    b.GetAll(kept);
    EXPECT_EQ(kept.size(), 1u);
    log.clear();
    world.Step(0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"b.physics", "b.frame", "b.after"}));
}

TEST_F(LifecycleTest, AnEntityDestroyedWhileAnotherIsRemovedIsToldAndRemovedNextFrame) {
    Entity& later = world.Create("later");
    later.Add<Recorder>(log, "later");
    Entity& first = world.Create("first");
    // later is older than first, so it cannot simply be picked up further on in a pass that goes
    // by creation order.
    first.Add<TakesAlong>(later);
    world.Step(0.02);
    world.Destroy(first);
    log.clear();
    world.Step(0.02);
    // later still gets its whole frame, because it is destroyed only when first is removed at the
    // end. Its OnDisable runs at once and its OnDestroyed a step later.
    EXPECT_EQ(log, (std::vector<std::string>{"later.physics", "later.frame", "later.after", "later.disable"}));
    EXPECT_EQ(world.FindByName("later"), nullptr) << "already destroyed";
    // first is gone, while later is still counted until the next step.
    EXPECT_EQ(world.entityCount(), 1u);
    log.clear();
    world.Step(0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"later.destroyed"}));
    EXPECT_EQ(world.entityCount(), 0u);
}

TEST_F(LifecycleTest, AChildRemovedBeforeItsParentLeavesTheParentsChildList) {
    Entity& parent = world.Create("parent");
    Entity& child = world.Create("child", &parent.transform());
    child.Add<TakesAlong>(parent);
    world.Step(0.02);
    world.Destroy(child);  // takes its parent along as it goes
    world.Step(0.02);
    // Destroyed during the child's removal, so the parent stays in memory for one more step and
    // can be examined here.
    EXPECT_TRUE(parent.destroyed());
    EXPECT_TRUE(parent.transform().children().empty());
    parent.transform().SetPosition({1.0f, 2.0f, 0.0f});  // would reach the removed child
    world.Step(0.02);
    EXPECT_EQ(world.entityCount(), 0u);
}

TEST_F(LifecycleTest, AComponentThatLeavesTheFrameLoopKeepsItsOtherHooks) {
    Entity& e = world.Create("e");
    e.Add<Recorder>(log, "a");
    // Leaves in OnFirstFrame and so never gets OnFrame or OnAfterFrame.
    e.Add<Leaver>(log, "now", 0);
    // Leaves in its first OnFrame, so it is missing from the OnAfterFrame calls of that same step.
    e.Add<Leaver>(log, "later", 1);
    e.Add<Recorder>(log, "z");
    log.clear();
    world.Step(0.02);
    // Hooks run phase by phase over all components, in the order they were added, and not
    // component by component.
    EXPECT_EQ(log, (std::vector<std::string>{"a.first", "now.first", "later.first", "z.first", "a.frame",
                                             "later.frame", "z.frame", "a.after", "z.after"}));
    log.clear();
    world.Step(0.02);
    // Leaving ends only the frame and after-frame hooks; both leavers still get their physics
    // step.
    EXPECT_EQ(log, (std::vector<std::string>{"a.physics", "now.physics", "later.physics", "z.physics", "a.frame",
                                             "z.frame", "a.after", "z.after"}));
    log.clear();
    world.Step(0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"a.physics", "now.physics", "later.physics", "z.physics", "a.frame",
                                             "z.frame", "a.after", "z.after"}));
    log.clear();
    world.Destroy(e);
    world.Step(0.02);
    // Disable and destroy hooks still reach the components that left, in the order they were
    // added.
    EXPECT_EQ(log, (std::vector<std::string>{"a.disable", "now.disable", "later.disable", "z.disable", "a.destroyed",
                                             "now.destroyed", "later.destroyed", "z.destroyed"}));
}

}  // namespace
