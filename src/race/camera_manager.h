#pragma once
#include "core/component.h"
#include "core/entity.h"
#include "render/camera.h"
#include "routine/routine.h"

// The race camera: keeps the player in view and widens as the ball climbs;
// shakes once when the player crashes. Positions and heights are taken in
// its parent's space (a rig), or the world's when it has none.
class CameraManager : public kiln::Component {
public:
    float xOffset = 3.0f;
    bool isDead = false;
    static inline CameraManager* instance = nullptr;
    float maxCamY = 12.0f;
    float minCamY = 2.4f;
    float maxCamOrtographic = 12.0f;
    float minCamOrtographic = 4.0f;
    float maxBallY = 10.0f;
    float minBallY = 3.0f;
    kiln::Camera* cam = nullptr;
    float hitShakes = 10.0f;
    float hitShakeTime = 0.025f;
    bool isOnSelectMenu = false;
    kiln::Weak<kiln::Entity> Player;

    void OnCreate() override { instance = this; }
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDestroyed() override;

    kiln::Routine CameraShake();
    void Die();
};
