#pragma once
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/component.h"
#include "core/entity.h"
#include "core/world.h"
#include "ui/image.h"

class BallManager;

// The scene's racer registry: starts the racers, crowns the leader, drives
// the player's progress bar, records landing distances and builds the
// standings rows. Racers are known by their graphic objects, whose names are
// the racers' names.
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
    // One standings row; children: place, name, distance texts, the
    // first-place marker and, when present, an image showing the racer's ball.
    kiln::Template PositionPrefab;
    kiln::Weak<kiln::Entity> PositionParent;
    // Best first, at most kMaxResults entries.
    std::vector<EndResult> Result;
    float MaxDistance = 0.0f;
    float CurrentDistance = 0.0f;
    kiln::Weak<kiln::Image> DistanceFill;
    kiln::Weak<kiln::Entity> PlayerObj;
    bool GameEnded = false;
    bool callcount = false;

    // The ball texture of each racer by name, for the rows' racer image.
    std::map<std::string, std::string, std::less<>> BallTextures;

    static constexpr size_t kMaxResults = 8;
    static constexpr float kFeetPerMetre = 3.2808f;
    // Where the crown sits on the leader's graphic.
    static constexpr glm::vec3 kCrownPosition{1.2f, 0.8f, 0.9f};

    void OnCreate() override;
    void OnFrame() override;
    void OnDestroyed() override;

    void AddToList(kiln::Entity& player);
    // Starts the race in two passes: the named racers at once, every racer
    // (and the rivals' first release) on a following frame.
    void EnablePlayers();
    // Puts the crown on the racer farthest right past x = 0.
    void GetFirstPosition();
    void GetPlayerProgress();
    // Converts a landing position into feet and records it under name.
    float GetLandDistance(const glm::vec3& playerPos, const std::string& name);
    // Ends the standings once the player has landed: every racer without a
    // result gets one within 200 ft behind the best.
    void CompileFakeResult();
    // Rebuilds the standings rows.
    void CompileResult();
    // Drops entries of Players whose object no longer exists.
    void CleanUpList();

    // The racer (body) behind a registered graphic, or null.
    static BallManager* BodyOf(const kiln::Entity& graphic);
    // Row texts: "<color=#FCBA29>1st</color>", the name ("YOU" in green),
    // the distance truncated to whole feet followed by " ft".
    static std::string PlaceText(int place);
    static std::string NameText(const std::string& name);
    static std::string DistanceText(float feet);

private:
    void Record(const std::string& name, float distance);
    void ClearRows();
};
