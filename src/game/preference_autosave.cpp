#include "game/preference_autosave.h"

#include "core/entity.h"
#include "core/world.h"
#include "race/pemble_game_manager.h"
#include "storage/preference_store.h"

void PreferenceAutosave::OnFrame() {
    // The first frame shows without waiting for the disk; the next one writes.
    if (!firstFrameDone_) {
        firstFrameDone_ = true;
        return;
    }
    if (!kiln::PreferenceStore::Current().hasUnsavedChanges()) return;
    // A race under way is written when it ends: the file write stays out of
    // the race's frames. Losing the focus or quitting still saves at once.
    if (const PembleGameManager* game = PembleGameManager::instance;
        game && game->gameState == PembleGameManager::GameState::game)
        return;
    // Real time: a paused race (time scale near 0) still saves.
    if (Now() - lastSaveAt_ < kIntervalSeconds) return;
    SaveNow();
}

void PreferenceAutosave::OnAppPaused(bool paused) {
    // A phone may kill an app in the background without another frame.
    if (paused) SaveNow();
}

void PreferenceAutosave::OnDestroyed() {
    kiln::PreferenceStore& store = kiln::PreferenceStore::Current();
    // The log may already be gone at exit.
    if (store.hasUnsavedChanges() && store.SaveSilently()) ++saves_;
}

bool PreferenceAutosave::SaveNow() {
    kiln::PreferenceStore& store = kiln::PreferenceStore::Current();
    if (!store.hasUnsavedChanges()) return true;
    // A failed write is logged by the store and retried after the interval.
    lastSaveAt_ = Now();
    if (!store.Save()) return false;
    ++saves_;
    return true;
}

void PreferenceAutosave::UseClock(std::function<double()> clock) {
    clock_ = std::move(clock);
    lastSaveAt_ = Now();
}

double PreferenceAutosave::Now() const { return clock_ ? clock_() : world().time().unscaledTime; }

PreferenceAutosave& InstallPreferenceAutosave(kiln::World& world) {
    if (PreferenceAutosave* existing = world.Find<PreferenceAutosave>(true)) return *existing;
    kiln::Entity& e = world.Create("PreferenceAutosave");
    world.KeepAcrossScenes(e);
    return e.Add<PreferenceAutosave>();
}
