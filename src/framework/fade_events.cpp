/*
 * Moves the fader's opacity towards its target frame by frame and raises the fade system's
 * callbacks once the screen is covered. A trigger sets the target, the frame step does the moving,
 * and a trigger of another name leaves the target as it was.
 */
#include "framework/fade_events.h"

#include <algorithm>

#include "core/world.h"
#include "framework/fade_system.h"
#include "ui/canvas.h"

void FadeEvents::OnFadeCompleted() {
    FadeSystem* fade = FadeSystem::Instance;
    if (fade && !fade->OnSceneLoaded.empty()) fade->OnSceneLoaded.Raise();
}

void FaderAnimation::SetTrigger(std::string_view trigger) {
    if (trigger == "FadeOut") {
        target_ = 1.0f;
        reportCover_ = true;
    } else if (trigger == "FadeIn") {
        target_ = 0.0f;
        reportCover_ = false;
    }
    Apply();
}

void FaderAnimation::OnFrame() {
    if (alpha_ != target_) {
        const float step = FadeSeconds > 0.0f ? world().time().unscaledDeltaTime / FadeSeconds : 1.0f;
        // The clamp lands exactly on the target, so the comparison above can end the fade: 0.3 s
        // at 0.016 s a frame takes 19 steps.
        alpha_ = target_ > alpha_ ? std::min(target_, alpha_ + step) : std::max(target_, alpha_ - step);
        Apply();
        return;
    }
    // Reported on the frame after full cover, so that a fade-out requested
    // while the screen is already covered still completes.
    if (reportCover_ && alpha_ >= 1.0f) {
        // Cleared before the call, because the callbacks may trigger the next fade-out, which sets
        // it again.
        reportCover_ = false;
        if (auto* events = entity().Get<FadeEvents>()) events->OnFadeCompleted();
    }
}

void FaderAnimation::Apply() {
    if (kiln::CanvasGroup* g = group.get()) {
        g->alpha = alpha_;
        g->blocksRaycasts = alpha_ > 0.0f || target_ > 0.0f;
    }
}
