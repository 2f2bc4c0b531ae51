#include "mediation/vantor.h"

#include "core/entity.h"
#include "core/world.h"

void Vantor::OnCreate() {
    if (Instance && Instance != this && !Instance->destroyed()) {
        world().Destroy(entity());
        return;
    }
    Instance = this;
    world().KeepAcrossScenes(entity());
}

void Vantor::OnDestroyed() {
    if (Instance == this) Instance = nullptr;
}
