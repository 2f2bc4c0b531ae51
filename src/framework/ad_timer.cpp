/*
 * Counts real seconds towards MaxTime and raises canShow when they are reached; ResetAdTimer
 * starts the count over.
 */
#include "framework/ad_timer.h"

#include <charconv>
#include <string>

#include "core/world.h"
#include "device/log.h"

void AdTimer::OnCreate() {
    // A second timer removes its own entity and leaves Instance pointing at the first.
    if (Instance && Instance != this && !Instance->destroyed()) {
        world().Destroy(entity());
        return;
    }
    Instance = this;
    world().KeepAcrossScenes(entity());
}

void AdTimer::OnDestroyed() {
    if (Instance == this) Instance = nullptr;
}

void AdTimer::OnFrame() {
    // Tested before adding, so canShow rises on the frame after Timer reaches MaxTime: 29.99 plus
    // 0.02 still leaves it false.
    if (Timer >= MaxTime) {
        canShow = true;
        return;
    }
    Timer += world().time().unscaledDeltaTime;
    canShow = false;
}

void AdTimer::ResetAdTimer() {
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof buf, Timer).ptr;
    kiln::LogInfo("Timer Rest" + std::string(buf, end));
    canShow = false;
    Timer = 0.0f;
}
