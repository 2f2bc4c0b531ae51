/*
 * Drifts a cloud along its row and reports it to CloudManager once it passes the left edge. Its
 * look, height and speed are drawn at random on the first frame and whenever RandomizeCloud is
 * called.
 */
#include "race/cloud.h"

#include <algorithm>

#include "core/entity.h"
#include "core/world.h"
#include "race/cloud_manager.h"
#include "render/sprite.h"

namespace {
// Local x below which a cloud is recycled to the right end of the row.
constexpr float kLeftEdge = -10.0f;
}  // namespace

void Cloud::OnFirstFrame() {
    spriteRenderer = entity().Get<kiln::Sprite>();
    RandomizeCloud();
}

void Cloud::RandomizeCloud() {
    kiln::Random& random = world().random();
    if (spriteRenderer) spriteRenderer->color.a = random.Range(randomAlpha.x, randomAlpha.y);
    // Scales the current size, so repeated calls compound, just as the height offset below adds to
    // the current height.
    transform().SetLocalScale(transform().localScale() * random.Range(randomScale.x, randomScale.y));
    // The default range runs from -1 down to -10, so its ends are put in order first.
    movementSpeed = random.Range(std::min(randomMovementSpeed.x, randomMovementSpeed.y),
                                 std::max(randomMovementSpeed.x, randomMovementSpeed.y));
    glm::vec3 p = transform().localPosition();
    p.y += random.Range(-ySpawnVariation, ySpawnVariation);
    transform().SetLocalPosition(p);
    if (spriteRenderer) spriteRenderer->sortingOrder = random.Range(-10, -8);
}

void Cloud::OnFrame() {
    glm::vec3 p = transform().localPosition();
    // A speed of -3 moves the cloud 30 local units left per second.
    p.x += movementSpeed * world().time().deltaTime * 10.0f;
    transform().SetLocalPosition(p);
    if (p.x < kLeftEdge && CloudManager::instance) CloudManager::instance->RemoveCloud(&transform());
}
