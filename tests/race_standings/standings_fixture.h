/*
 * Shared base for the standings tests: a bare world with physics, a racer registry and a save
 * record, plus helpers to add racers and step time. Racer spawns a full racer from the template,
 * while Graphic registers an empty named entity, enough for tests that need just a name and a
 * position.
 */
#pragma once
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/world.h"
#include "framework/save_data.h"
#include "game/race_content.h"
#include "game/race_templates.h"
#include "physics/physics_world.h"
#include "race/ai_controller.h"
#include "race/ball_manager.h"
#include "race/players_manager.h"

// A world with the racer registry and a save record; racers from the
// shipped template, rivals with their controller.
class StandingsTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    StandingsTest() {
        SaveData::Instance = std::make_shared<SaveData>();
        registry = &world.Create("PlayersManager").Add<PlayersManager>();
    }
    // The save record is a global, so it is dropped here to give the next test a new one.
    ~StandingsTest() override { SaveData::Instance.reset(); }

    BallManager& Racer(const std::string& name, BallType type, glm::vec2 at = {0.0f, 0.0f}) {
        kiln::Entity& e = world.Spawn(race_templates::Racer(content, type, name, "ball_player"));
        e.transform().SetPosition(glm::vec3(at, 0.0f));
        if (type == BallType::AI) e.Add<AIController>();
        return *e.Get<BallManager>();
    }

    // A bare graphic registered by hand at x.
    kiln::Entity& Graphic(const std::string& name, float x) {
        kiln::Entity& e = world.Create(name);
        e.transform().SetPosition({x, 0.0f, 0.0f});
        registry->AddToList(e);
        return e;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(kFrame);
    }

    // Must stay above the physics world, which is built from it and has to be destroyed before it.
    kiln::World world;
    kiln::PhysicsWorld physics{world};
    RaceContent content;
    PlayersManager* registry = nullptr;
};
