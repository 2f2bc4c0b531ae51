/*
 * Keeps one record object alive across scenes, with the liked flag held in the preference store.
 * OnCreate settles which copy stays, and the first frame starts an endless routine that regularly
 * logs the seconds passed since the stored date.
 */
#include "menus/fb_like_to_unlock.h"

#include <chrono>
#include <string>

#include "core/entity.h"
#include "core/world.h"
#include "device/log.h"
#include "storage/preference_store.h"

namespace {
constexpr float kTraceInterval = 2.0f;
}

void FBLikeToUnlock::OnCreate() {
    if (instance && instance != this && !instance->destroyed()) {
        world().Destroy(entity());
        return;
    }
    instance = this;
    world().KeepAcrossScenes(entity());
}

void FBLikeToUnlock::OnDestroyed() {
    // A duplicate turned away by OnCreate also ends here, and must not clear the pointer to the
    // one that stays.
    if (instance == this) instance = nullptr;
}

void FBLikeToUnlock::OnFirstFrame() { StartRoutine(TraceSinceLike()); }

bool FBLikeToUnlock::Liked() const { return kiln::PreferenceStore::Current().GetInt(likedPrefKey, 0) != 0; }

void FBLikeToUnlock::SetPageLiked() {
    auto& prefs = kiln::PreferenceStore::Current();
    prefs.SetInt(likedPrefKey, 1);
    prefs.Save();
}

int FBLikeToUnlock::GetCurrentTime() const {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

kiln::Routine FBLikeToUnlock::TraceSinceLike() {
    for (;;) {
        co_await kiln::WaitSeconds(kTraceInterval);
        const int likedAt = kiln::PreferenceStore::Current().GetInt(likedDatePrefsString, 0);
        // With no date stored, the default of 0 makes this the whole time since 1970.
        currentTime = static_cast<double>(GetCurrentTime()) - likedAt;
        kiln::LogInfo(std::to_string(static_cast<long long>(currentTime)));
    }
}
