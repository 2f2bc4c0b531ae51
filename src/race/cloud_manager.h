#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "core/component.h"
#include "core/world.h"

// The endless row of clouds behind the race. Clouds are children of the
// manager, placed in its local space, and are recycled rather than destroyed.
class CloudManager : public kiln::Component {
public:
    static inline CloudManager* instance = nullptr;

    kiln::Template cloudPrefab;
    kiln::Transform* lastSpawnedCloud = nullptr;
    glm::vec2 randomXOffset{0.25f, 3.0f};
    float cloudSpawnPositionY = 4.0f;
    std::vector<kiln::Transform*> cloudList;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroyed() override;

    void SpawnCloud(int val);
    void RemoveCloud(kiln::Transform* cloudToRemove);
    // The cloud of the list furthest right, starting from the last one placed.
    kiln::Transform* getTheLastCloud();

private:
    glm::vec3 NextToLastCloud();
};
