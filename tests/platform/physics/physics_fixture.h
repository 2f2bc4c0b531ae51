#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/world.h"
#include "physics/body.h"
#include "physics/collider_shapes.h"
#include "physics/physics_world.h"

// A world with its physics service, stepped one physics step per frame.
class PhysicsTest : public ::testing::Test {
protected:
    kiln::World world;
    kiln::PhysicsWorld physics{world};

    void StepFrames(int n) {
        for (int i = 0; i < n; ++i) world.Step(world.time().fixedDeltaTime);
    }

    kiln::Entity& Ball(glm::vec2 at, float radius = 0.5f, kiln::BodySettings s = {}) {
        kiln::Entity& e = world.Create("ball");
        e.transform().SetPosition(glm::vec3(at, 0.0f));
        e.Add<kiln::Body>(s);
        e.Add<kiln::CircleCollider>(radius);
        return e;
    }
    // A static floor box whose top is at y = top.
    // A trigger box 4 m wide and 1 m high centred at height y.
    kiln::Entity& Zone(float y) {
        kiln::Entity& e = world.Create("zone");
        e.transform().SetPosition(glm::vec3(0.0f, y, 0.0f));
        e.Add<kiln::BoxCollider>(glm::vec2(4.0f, 1.0f), kiln::ColliderSettings{.isTrigger = true});
        return e;
    }
    kiln::Entity& Floor(float top, float width = 100.0f) {
        kiln::Entity& e = world.Create("floor");
        e.transform().SetPosition(glm::vec3(0.0f, top - 0.5f, 0.0f));
        e.Add<kiln::BoxCollider>(glm::vec2(width, 1.0f));
        return e;
    }
};

// Records the contact hooks it hears as "<kind>:<other name>".
class ContactLog : public kiln::Component {
public:
    std::vector<std::string> events;
    std::vector<kiln::Contact> contacts;
    void OnContactBegin(const kiln::Contact& c) override { Note("begin", c); }
    void OnContactStay(const kiln::Contact& c) override { Note("stay", c); }
    void OnContactEnd(const kiln::Contact& c) override { Note("end", c); }
    void OnTriggerEnter(const kiln::TriggerContact& c) override { events.push_back("enter:" + c.other->name()); }
    void OnTriggerExit(const kiln::TriggerContact& c) override { events.push_back("exit:" + c.other->name()); }
    int Count(const std::string& prefix) const {
        int n = 0;
        for (const auto& e : events) n += e.rfind(prefix, 0) == 0;
        return n;
    }

private:
    void Note(const char* kind, const kiln::Contact& c) {
        events.push_back(std::string(kind) + ":" + c.other->name());
        contacts.push_back(c);
    }
};
