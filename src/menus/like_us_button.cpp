/*
 * Pulses the scale of a text in an endless routine and hides the button's entity once the like
 * singleton reports a like. OnFirstFrame starts the routine only when useText is set, while
 * OnFrame polls for the like independently of it.
 */
#include "menus/like_us_button.h"

#include <cmath>

#include <glm/glm.hpp>

#include "core/entity.h"
#include "core/world.h"
#include "menus/fb_like_to_unlock.h"

namespace {
constexpr float kShrink = 0.1f;

// Each axis moves toward its target by at most maxStep, landing on it
// exactly (the pulse waits for equality).
glm::vec3 StepToward(const glm::vec3& from, const glm::vec3& to, float maxStep) {
    glm::vec3 out;
    for (int i = 0; i < 3; ++i) {
        const float gap = to[i] - from[i];
        out[i] = std::fabs(gap) <= maxStep ? to[i] : from[i] + (gap > 0.0f ? maxStep : -maxStep);
    }
    return out;
}
}  // namespace

void LikeUsButton::OnFirstFrame() {
    if (useText) StartRoutine(Pulse());
}

void LikeUsButton::OnFrame() {
    FBLikeToUnlock* like = FBLikeToUnlock::instance;
    if (like && !like->destroyed() && like->Liked() && entity().activeSelf()) entity().SetActive(false);
}

kiln::Routine LikeUsButton::Pulse() {
    for (;;) {
        // The text is fetched anew for each pulse, so the routine ends once it is gone. With a 0.1
        // shrink and a velocity of 0.5, each direction takes about 0.2 seconds.
        kiln::Text* text = descriptionText.get();
        if (!text) co_return;
        kiln::Transform& t = text->transform();
        const glm::vec3 initial = t.localScale();
        const glm::vec3 target = initial - glm::vec3(kShrink);
        for (const glm::vec3& goal : {target, initial}) {
            while (descriptionText && t.localScale() != goal) {
                t.SetLocalScale(StepToward(t.localScale(), goal, animationVelocity * world().time().deltaTime));
                co_await kiln::WaitEndOfFrame();
            }
        }
    }
}
