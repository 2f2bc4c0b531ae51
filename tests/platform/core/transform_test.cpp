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

}  // namespace
