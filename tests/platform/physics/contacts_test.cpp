#include <set>

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace {

using kiln::Body;

TEST_F(PhysicsTest, ContactBeginsStaysEveryStepAndEnds) {
    Floor(0.0f).SetName("floor");
    kiln::Entity& ball = Ball({0, 0.6f});
    auto& log = ball.Add<ContactLog>();
    auto& floorLog = world.FindByName("floor")->Add<ContactLog>();
    world.RunUntil([&] { return !log.events.empty(); }, 1.0, world.time().fixedDeltaTime);
    EXPECT_EQ(log.events.front(), "begin:floor");
    StepFrames(12);
    EXPECT_EQ(log.Count("begin"), 1);
    EXPECT_EQ(log.Count("stay"), 12);  // one per step while resting
    EXPECT_EQ(floorLog.events.front(), "begin:ball");

    // The contact point sits under the ball on the floor's top; the normal
    // points from the ball towards the floor.
    const kiln::Contact& c = log.contacts.back();
    ASSERT_GE(c.pointCount, 1);
    EXPECT_NEAR(c.points[0].y, 0.0f, 0.02f);
    EXPECT_NEAR(c.points[0].x, 0.0f, 0.02f);
    EXPECT_NEAR(c.normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(floorLog.contacts.back().normal.y, 1.0f, 1e-3f);

    ball.transform().SetPosition({0.0f, 10.0f, 0.0f});
    StepFrames(1);
    EXPECT_EQ(log.events.back(), "end:floor");
    const size_t count = log.events.size();
    StepFrames(3);
    EXPECT_EQ(log.events.size(), count);
}

// Switches its own body off from inside the contact hook: events arrive after
// the simulation step, so this is allowed.
class StopOnContact : public kiln::Component {
public:
    void OnContactBegin(const kiln::Contact&) override {
        entity().Get<Body>()->SetVelocity({0, 0});
        entity().Get<Body>()->SetSimulated(false);
        ++hits;
    }
    int hits = 0;
};

TEST_F(PhysicsTest, HandlersMayChangeBodiesDuringDelivery) {
    Floor(0.0f);
    kiln::Entity& ball = Ball({0, 3.0f});
    auto& stop = ball.Add<StopOnContact>();
    auto& log = ball.Add<ContactLog>();
    StepFrames(60);
    EXPECT_EQ(stop.hits, 1);
    EXPECT_FALSE(ball.Get<Body>()->simulated());
    // The contact ended when the body stopped being simulated.
    EXPECT_EQ(log.events.back(), "end:floor");
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
}

// Contacts go only to components whose class has a contact or trigger
// hook: one inherited from a base class counts, and a component without
// hooks beside it changes nothing.
class InheritedLog : public ContactLog {};
class Silent : public kiln::Component {};

TEST_F(PhysicsTest, HooksInheritedFromABaseClassAreHeard) {
    Floor(0.0f);
    Zone(3.0f);
    kiln::Entity& ball = Ball({0, 5.0f});
    ball.Add<Silent>();
    auto& log = ball.Add<InheritedLog>();
    StepFrames(120);
    EXPECT_EQ(log.Count("enter:zone"), 1);
    EXPECT_EQ(log.Count("exit:zone"), 1);
    EXPECT_EQ(log.Count("begin:floor"), 1);
    EXPECT_GT(log.Count("stay:floor"), 0);
}

// Notes its number in a log shared by the components of one entity.
class NumberedLog : public kiln::Component {
public:
    NumberedLog(std::vector<std::string>* log, int number) : log_(log), number_(number) {}
    void OnContactBegin(const kiln::Contact&) override { log_->push_back("begin" + std::to_string(number_)); }
    void OnTriggerExit(const kiln::TriggerContact&) override { log_->push_back("exit" + std::to_string(number_)); }

private:
    std::vector<std::string>* log_;
    int number_;
};

// A busy entity tells its listeners in the order they were added, however
// many components sit between and after them (beyond the first 31 too), and
// still does so once components before them are gone.
TEST_F(PhysicsTest, ListenersAmongManyComponentsAreToldInOrder) {
    Floor(0.0f);
    Zone(3.0f);
    kiln::Entity& ball = Ball({0, 5.0f});
    std::vector<std::string> log;
    std::vector<kiln::Component*> added;
    for (int i = 0; i < 40; ++i) {
        const bool listens = i == 0 || i == 7 || i == 28 || i == 29 || i == 33 || i == 39;
        added.push_back(listens ? static_cast<kiln::Component*>(&ball.Add<NumberedLog>(&log, i))
                                : static_cast<kiln::Component*>(&ball.Add<Silent>()));
    }
    world.Destroy(*added[3]);   // a silent one before them all
    world.Destroy(*added[28]);  // a listener
    StepFrames(120);
    EXPECT_EQ(log, (std::vector<std::string>{"exit0", "exit7", "exit29", "exit33", "exit39", "begin0", "begin7",
                                             "begin29", "begin33", "begin39"}));
}

// Notes "own>other" for every stay it hears, in a log shared by all.
class StayLog : public kiln::Component {
public:
    std::vector<std::string>* log = nullptr;
    void OnContactStay(const kiln::Contact& c) override { log->push_back(entity().name() + ">" + c.other->name()); }
};

// Stays come in the order of the simulation's contact list, as a walk over
// it would give them, while contacts begin, end and begin again in all
// orders: balls landing on the floor and on each other at different times,
// one lifted away and dropped again.
TEST_F(PhysicsTest, StaysFollowTheSimulationsContactOrder) {
    Floor(0.0f);
    std::vector<std::string> log;
    std::vector<kiln::Entity*> balls;
    const glm::vec2 starts[] = {{0.0f, 0.6f}, {3.0f, 4.0f}, {0.1f, 3.0f}, {6.0f, 1.5f}, {3.2f, 7.0f}, {9.0f, 0.6f},
                                {6.3f, 5.0f}, {0.2f, 9.0f}};
    for (size_t i = 0; i < std::size(starts); ++i) {
        kiln::Entity& ball = Ball(starts[i], 0.5f);
        ball.SetName("ball" + std::to_string(i));
        ball.Add<StayLog>().log = &log;
        balls.push_back(&ball);
    }
    const auto listens = [](b2Fixture* f) -> kiln::Entity* {
        auto* c = reinterpret_cast<kiln::Component*>(f->GetUserData().pointer);
        return c && c->entity().Get<StayLog>() ? &c->entity() : nullptr;
    };
    std::set<b2Contact*> before;
    int stays = 0;
    for (int step = 0; step < 240; ++step) {
        if (step == 90) balls[2]->transform().SetPosition({0.1f, 6.0f, 0.0f});
        if (step == 150) balls[5]->transform().SetPosition({3.1f, 9.0f, 0.0f});
        log.clear();
        StepFrames(1);
        std::vector<std::string> expected;
        std::set<b2Contact*> now;
        for (b2Contact* c = physics.simulation().GetContactList(); c; c = c->GetNext()) {
            if (!c->IsTouching()) continue;
            now.insert(c);
            if (!before.count(c)) continue;  // began in this step
            kiln::Entity* a = listens(c->GetFixtureA());
            kiln::Entity* b = listens(c->GetFixtureB());
            auto* ca = reinterpret_cast<kiln::Component*>(c->GetFixtureA()->GetUserData().pointer);
            auto* cb = reinterpret_cast<kiln::Component*>(c->GetFixtureB()->GetUserData().pointer);
            if (a) expected.push_back(a->name() + ">" + cb->entity().name());
            if (b) expected.push_back(b->name() + ">" + ca->entity().name());
        }
        ASSERT_EQ(log, expected) << "step " << step;
        stays += static_cast<int>(log.size());
        before.swap(now);
    }
    EXPECT_GT(stays, 1000);
}

TEST_F(PhysicsTest, TriggerReportsEnterAndExitWithoutStopping) {
    kiln::Entity& zone = Zone(-3.0f);
    kiln::Entity& ball = Ball({0, 0});
    auto& log = ball.Add<ContactLog>();
    auto& zoneLog = zone.Add<ContactLog>();
    StepFrames(100);
    EXPECT_EQ(log.events, (std::vector<std::string>{"enter:zone", "exit:zone"}));
    EXPECT_EQ(zoneLog.events, (std::vector<std::string>{"enter:ball", "exit:ball"}));
    EXPECT_LT(ball.transform().position().y, -5.0f);
}

TEST_F(PhysicsTest, LayersThatDoNotCollidePassThrough) {
    physics.SetLayersCollide(3, 4, false);
    kiln::Entity& floor = Floor(0.0f);
    floor.SetLayer(4);
    floor.Get<kiln::Collider>()->Rebuild();
    kiln::Entity& ghost = world.Create("ghost");
    ghost.SetLayer(3);
    ghost.transform().SetPosition({0, 1, 0});
    ghost.Add<Body>();
    ghost.Add<kiln::CircleCollider>(0.5f);
    kiln::Entity& solid = Ball({3, 1});
    StepFrames(60);
    EXPECT_LT(ghost.transform().position().y, -2.0f);
    EXPECT_NEAR(solid.transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, RaycastFindsClosestColliderOnMaskedLayers) {
    kiln::Entity& low = Floor(0.0f);
    low.SetName("low");
    kiln::Entity& high = Floor(2.0f, 4.0f);
    high.SetName("high");
    high.SetLayer(5);
    high.Get<kiln::Collider>()->Rebuild();
    kiln::Entity& sensor = world.Create("sensor");
    sensor.transform().SetPosition({0, 5, 0});
    sensor.Add<kiln::BoxCollider>(glm::vec2(10.0f, 1.0f), kiln::ColliderSettings{.isTrigger = true});
    StepFrames(1);

    kiln::RaycastHit any = physics.Raycast({0, 10}, {0, -1}, 20.0f);
    ASSERT_TRUE(any);
    EXPECT_EQ(&any.collider->entity(), &high);  // triggers are not hit
    EXPECT_NEAR(any.point.y, 2.0f, 1e-4f);
    EXPECT_NEAR(any.distance, 8.0f, 1e-4f);
    EXPECT_NEAR(any.normal.y, 1.0f, 1e-4f);

    kiln::RaycastHit masked = physics.Raycast({0, 10}, {0, -1}, 20.0f, 1u << 0);
    ASSERT_TRUE(masked);
    EXPECT_EQ(&masked.collider->entity(), &low);
    EXPECT_FALSE(physics.Raycast({0, 10}, {0, -1}, 5.0f));
}

TEST_F(PhysicsTest, ColliderFollowsItsEntitysScale) {
    kiln::Entity& block = world.Create("block");
    block.transform().SetPosition({0, 0, 0});
    block.Add<kiln::BoxCollider>(glm::vec2(4.0f, 1.0f));  // top at 0.5
    block.transform().SetLocalScale({1.0f, 3.0f, 1.0f});   // top at 1.5
    kiln::Entity& ball = Ball({0, 4});
    StepFrames(80);
    EXPECT_NEAR(ball.transform().position().y, 2.0f, 0.05f);
    block.transform().SetLocalScale({1.0f, 1.0f, 1.0f});
    StepFrames(80);
    EXPECT_NEAR(ball.transform().position().y, 1.0f, 0.05f);
}

TEST_F(PhysicsTest, ChildColliderSitsWhereItsEntityIs) {
    kiln::Entity& root = world.Create("root");
    root.transform().SetPosition({0, 4, 0});
    root.Add<Body>();
    kiln::Entity& foot = world.Create("foot", &root.transform());
    foot.transform().SetLocalPosition({0, -1, 0});
    foot.Add<kiln::CircleCollider>(0.25f);
    Floor(0.0f);
    StepFrames(100);
    EXPECT_NEAR(root.transform().position().y, 1.25f, 0.05f);
}

TEST_F(PhysicsTest, DestroyingBothSidesOfPendingContactsIsSafe) {
    kiln::Entity& floor = Floor(0.0f);
    kiln::Entity& ball = Ball({0, 0.5f});
    ball.Add<ContactLog>();
    StepFrames(3);
    world.Destroy(floor);
    world.Destroy(ball);
    StepFrames(3);
    EXPECT_EQ(physics.bodyCount(), 0);
}

}  // namespace
