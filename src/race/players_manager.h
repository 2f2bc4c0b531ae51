#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/component.h"
#include "core/entity.h"
#include "core/world.h"

// The scene's racer registry: knows the racers, records landing distances and
// builds the standings. This holds the pieces the racer itself calls.
class PlayersManager : public kiln::Component {
public:
    struct EndResult {
        std::string Name;
        float Distance = 0.0f;  // feet
    };

    static inline PlayersManager* Instance = nullptr;

    // The racers' graphic objects, in registration order.
    std::vector<kiln::Weak<kiln::Entity>> Players;
    kiln::Weak<kiln::Entity> CrownObject;
    glm::vec3 LandStartPoint{0.0f};
    kiln::Template PositionPrefab;
    kiln::Weak<kiln::Entity> PositionParent;
    // Best first, at most kMaxResults entries.
    std::vector<EndResult> Result;
    float MaxDistance = 0.0f;
    float CurrentDistance = 0.0f;
    kiln::Weak<kiln::Entity> PlayerObj;
    bool GameEnded = false;
    bool callcount = false;

    static constexpr size_t kMaxResults = 8;
    static constexpr float kFeetPerMetre = 3.2808f;

    void OnCreate() override;
    void OnDestroyed() override;

    void AddToList(kiln::Entity& player);
    // Converts a landing position into feet and records it under name.
    float GetLandDistance(const glm::vec3& playerPos, const std::string& name);
    // Ends the standings once the player has landed: every racer without a
    // result gets one within 200 ft behind the best.
    void CompileFakeResult();
    // Rebuilds the standings rows.
    void CompileResult();
    // Drops entries of Players whose object no longer exists.
    void CleanUpList();

private:
    void Record(const std::string& name, float distance);
};
