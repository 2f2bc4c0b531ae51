#pragma once
#include "core/component.h"
#include "core/entity.h"
#include "race/scene_object_template.h"

class Grounds;

// Puts the world decoration and the ball chosen in the item menus into the
// scene. It swaps them only while the race state is the menu.
class WorldGraphicsManager final : public kiln::Component {
public:
    static inline WorldGraphicsManager* instance = nullptr;

    kiln::Weak<Grounds> currentGround;
    SceneObjectTemplate currentWorldObject;
    SceneObjectTemplate currentBallObject;
    kiln::Weak<kiln::Entity> scene_world;
    // The race camera follows this object's height.
    kiln::Weak<kiln::Entity> scene_ball;

    void OnCreate() override;
    void OnFrame() override;
    void OnDestroyed() override;

private:
    void SwapWorld();
    void SwapBall();
    void SwapGround();
};
