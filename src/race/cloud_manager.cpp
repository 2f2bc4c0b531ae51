/*
 * Builds a row of clouds and recycles its members. SpawnCloud adds clouds at the end, and
 * RemoveCloud takes one out of its place and sets it down again past the last. Both leave
 * lastSpawnedCloud on the cloud just placed, which is the anchor NextToLastCloud measures the next
 * gap from.
 */
#include "race/cloud_manager.h"

#include <algorithm>

#include "core/entity.h"

void CloudManager::OnCreate() {
    instance = this;
}

void CloudManager::OnDestroyed() {
    if (instance == this) instance = nullptr;
}

void CloudManager::OnFirstFrame() {
    SpawnCloud(10);
}

kiln::Transform* CloudManager::getTheLastCloud() {
    kiln::Transform* rightmost = lastSpawnedCloud;
    for (kiln::Transform* cloud : cloudList) {
        if (!rightmost || cloud->localPosition().x > rightmost->localPosition().x) rightmost = cloud;
    }
    return rightmost;
}

glm::vec3 CloudManager::NextToLastCloud() {
    // lastSpawnedCloud must be set, which both callers see to. A last cloud at x 5 and a draw of 2
    // give x 7 at the same height and depth.
    const glm::vec3 last = lastSpawnedCloud->localPosition();
    return {last.x + world().random().Range(randomXOffset.x, randomXOffset.y), last.y, last.z};
}

void CloudManager::SpawnCloud(int val) {
    if (!cloudPrefab) return;
    if (lastSpawnedCloud) lastSpawnedCloud = getTheLastCloud();
    // A negative val would become a huge size without the clamp to 0.
    cloudList.reserve(cloudList.size() + static_cast<size_t>(std::max(val, 0)));
    for (int i = 0; i < val; ++i) {
        kiln::Entity& cloud = world().Spawn(cloudPrefab, &transform());
        cloud.transform().SetLocalPosition(lastSpawnedCloud ? NextToLastCloud()
                                                            : glm::vec3(0.0f, cloudSpawnPositionY, 0.0f));
        lastSpawnedCloud = &cloud.transform();
        cloudList.push_back(lastSpawnedCloud);
    }
}

void CloudManager::RemoveCloud(kiln::Transform* cloudToRemove) {
    if (!cloudToRemove) return;
    // Taken out first, so the cloud is not listed twice after the push below.
    std::erase(cloudList, cloudToRemove);
    // With no anchor yet, the cloud steps on from its own position.
    if (!lastSpawnedCloud) lastSpawnedCloud = cloudToRemove;
    cloudToRemove->SetLocalPosition(NextToLastCloud());
    lastSpawnedCloud = cloudToRemove;
    cloudList.push_back(cloudToRemove);
}
