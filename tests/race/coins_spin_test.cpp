// A coin's spin is for the eye: near the camera it turns, far from it or in
// a world nothing draws it holds still.
#include <glm/gtc/quaternion.hpp>

#include "race/coins_rotator.h"
#include "race_fixture.h"
#include "render/camera.h"

namespace {

// Gives the world an orthographic camera tagged MainCamera, with a half height of 4, for coins to
// be near to or far from.
class CoinSpinTest : public RaceTest {
protected:
    CoinSpinTest() {
        kiln::Entity& cam = world.Create("cam");
        cam.SetTag("MainCamera");
        cam.Add<kiln::Camera>().orthographicSize = 4.0f;
    }
    kiln::Transform& Coin(float x) {
        kiln::Entity& coin = world.Create("coin");
        coin.transform().SetPosition({x, 2.0f, 0.0f});
        coin.Add<CoinsRotator>();
        return coin.transform();
    }
    // The dot product with the identity is the cosine of half the turn, so below 0.999 means more
    // than about 5 degrees. The absolute value is needed because q and -q are the same rotation.
    static bool Turned(const kiln::Transform& t) {
        return std::abs(glm::dot(t.localRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f))) < 0.999f;
    }
};

TEST_F(CoinSpinTest, NearTheCameraTurnsFarAwayHoldsStill) {
    kiln::Transform& near = Coin(3.0f);
    kiln::Transform& far = Coin(200.0f);
    Frames(10);
    EXPECT_TRUE(Turned(near));
    EXPECT_FALSE(Turned(far));
}

// The second coin appears seven frames late yet shows the same angle, so the angle cannot be
// counted from each coin's own start.
TEST_F(CoinSpinTest, CoinsInViewTurnInStep) {
    kiln::Transform& first = Coin(1.0f);
    Frames(7);
    kiln::Transform& later = Coin(-2.0f);
    Frames(5);
    EXPECT_NEAR(std::abs(glm::dot(first.localRotation(), later.localRotation())), 1.0f, 1e-5f);
}

TEST_F(CoinSpinTest, NothingTurnsInAWorldNothingDraws) {
    world.SetUnseen(true);
    // This coin is closer than the one at 3 that does turn, so only the unseen world can be
    // holding it still.
    kiln::Transform& near = Coin(0.0f);
    Frames(10);
    EXPECT_FALSE(Turned(near));
}

}  // namespace
