#pragma once
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "core/world.h"
#include "framework/game_manager.h"
#include "framework/save_data.h"
#include "game/race_content.h"
#include "game/race_templates.h"
#include "physics/body.h"
#include "physics/collider_shapes.h"
#include "physics/physics_world.h"
#include "race/ball_manager.h"
#include "race/landing_manager.h"
#include "race/players_manager.h"
#include "race/touch_source.h"

// A touch the test holds or releases.
struct HeldTouch : TouchSource {
    bool held = false;
    bool touching() const override { return held; }
};

// A race world with the judge and the racer registry, one physics step per
// frame, and a save record at level 1.
class RaceTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 0.02;

    RaceTest() {
        SaveData::Instance = std::make_shared<SaveData>();
        GameManager::Instance().distanceCovered = 0;
        GameManager::Instance().EndDistanceScore = 0;
        world.Create("LandingManager").Add<LandingManager>();
        world.Create("PlayersManager").Add<PlayersManager>();
    }
    ~RaceTest() override { SaveData::Instance.reset(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(kFrame);
    }

    // The shipped racer template, waiting (not simulated) at p.
    BallManager& Racer(glm::vec2 p, BallType type = BallType::Player, const std::string& name = "YOU") {
        kiln::Entity& e = world.Spawn(race_templates::Racer(content, type, name, "ball_player"));
        e.transform().SetPosition(glm::vec3(p, 0.0f));
        auto& bm = *e.Get<BallManager>();
        bm.touchSource = &touch;
        return bm;
    }

    // A straight slope through (0, 0) falling by angle degrees to the right,
    // from x = -40 to 40; its chain is listed right to left.
    kiln::Entity& Slope(float degrees) {
        const float k = -std::tan(glm::radians(degrees));
        kiln::Entity& e = world.Create("slope");
        std::vector<glm::vec2> pts;
        for (int i = 80; i >= -80; --i) pts.push_back({i * 0.5f, i * 0.5f * k});
        e.Add<kiln::ChainCollider>(pts, kiln::ColliderSettings{.friction = 0.05f});
        return e;
    }

    kiln::World world;
    kiln::PhysicsWorld physics{world};
    RaceContent content;
    HeldTouch touch;
};
