#pragma once
// What the menu panels reach from their buttons: the save record, loaded on
// first use, the sound controller when the session has one, and entities
// that may be gone by the time a button is pressed.
#include "core/entity.h"
#include "core/weak_ref.h"
#include "framework/game_manager.h"
#include "framework/lumo_sfx_controller.h"
#include "framework/save_data.h"

namespace panel_access {

inline SaveData& Save() {
    if (!SaveData::Instance) GameManager::Instance().InitializeGame();
    return *SaveData::Instance;
}

inline Lumo_SFXController* Audio() {
    return GameManager::Instance().IsSFXControllerAvailable() ? Lumo_SFXController::Instance : nullptr;
}

inline void SetActive(const kiln::Weak<kiln::Entity>& e, bool active) {
    if (kiln::Entity* x = e.get()) x->SetActive(active);
}

}  // namespace panel_access
