#include "framework/fade_system.h"

#include "core/entity.h"
#include "core/world.h"

void FadeSystem::OnCreate() {
    if (Instance && Instance != this && !Instance->destroyed()) {
        world().Destroy(entity());
        return;
    }
    Instance = this;
    world().KeepAcrossScenes(entity());
}

void FadeSystem::OnDestroyed() {
    if (Instance == this) Instance = nullptr;
}
