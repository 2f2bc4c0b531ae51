/*
 * Keeps the one session object and passes race results on to the level flow of the running scene.
 * Building the object also puts the fade system and the mediation component into the current
 * world. InitializeGC must run once the scene's level flow exists, because results go to the flow
 * it found; without a live one they end in a warning.
 */
#include "framework/game_manager.h"

#include <memory>

#include "core/world.h"
#include "framework/fade_system.h"
#include "framework/lumo_save_system.h"
#include "framework/save_data.h"
#include "framework/shared_utils.h"
#include "mediation/vantor.h"
#include "framework/level_flow.h"

#include "framework/lumo_sfx_controller.h"

using Ostrel::Shared::SharedUtils;

namespace {
std::unique_ptr<GameManager>& Session() {
    static std::unique_ptr<GameManager> session;
    return session;
}
}  // namespace

GameManager& GameManager::Instance() {
    auto& session = Session();
    // The constructor is private, so std::make_unique could not reach it.
    if (!session) session.reset(new GameManager());
    return *session;
}

void GameManager::ResetForTests() {
    Session().reset();
}

GameManager::GameManager() {
    kiln::World* world = kiln::World::Current();
    if (!world) return;
    // Needs no search first, unlike Vantor below: a surplus FadeSystem destroys its own object.
    world->Create("FadeSystem").Add<FadeSystem>();
    if (world->Find<Vantor>(true)) return;
    world->Create("Vantor").Add<Vantor>();
}

void GameManager::InitializeGame() {
    // An existing save object means progress was already loaded, so later calls only raise the
    // callbacks again.
    if (!SaveData::Instance) {
        SaveData::Instance = std::make_shared<SaveData>();
        Lumo_SaveSystem::LoadProgress();
    }
    if (!OnGameInitialized.empty()) OnGameInitialized.Raise();
}

bool GameManager::IsSFXControllerAvailable() const {
    auto controller = Lumo_SFXController::Instance;
    return controller && !controller->destroyed();
}

LevelFlow* GameManager::LiveLevelFlow() const {
    kiln::Component* c = gcLife_.get();
    // GC is a plain pointer and cannot tell that its scene has gone; the weak reference to the
    // same component can.
    return c && !c->destroyed() ? GC : nullptr;
}

void GameManager::InitializeGC() {
    // Cleared first, so a scene without a level flow does not keep the previous one.
    GC = nullptr;
    gcLife_.reset();
    kiln::World* world = kiln::World::Current();
    if (!world) return;
    for (kiln::Component* c : world->FindAll<kiln::Component>()) {
        // LevelFlow is not itself a component type, so every component is tested by a cast and the
        // first match is taken.
        if (auto* flow = dynamic_cast<LevelFlow*>(c)) {
            GC = flow;
            gcLife_ = c->weak<kiln::Component>();
            return;
        }
    }
}

void GameManager::StartCounterComplete() {
    if (!OnStartCounterCompleted.empty()) OnStartCounterCompleted.Raise();
}

void GameManager::UpdateScore(int ScoreValue) {
    // Added before the call, so the flow finds the new total; the points count even when no flow
    // is live.
    Score += ScoreValue;
    if (LevelFlow* flow = LiveLevelFlow()) {
        flow->UpdateScore();
    } else {
        SharedUtils::ShowWarning_Lumo("UpdateScore: no level flow registered");
    }
}

void GameManager::GameWin() {
    if (LevelFlow* flow = LiveLevelFlow()) {
        flow->GameWin();
    } else {
        SharedUtils::ShowWarning_Lumo("GameWin: no level flow registered");
    }
}

void GameManager::GameLoose() {
    if (LevelFlow* flow = LiveLevelFlow()) {
        flow->GameLoose();
    } else {
        SharedUtils::ShowWarning_Lumo("GameLoose: no level flow registered");
    }
}

void GameManager::UpdateRewards(int RewardAmount) {
    if (LevelFlow* flow = LiveLevelFlow()) {
        flow->OverrideRewardsValue(RewardAmount);
    } else {
        SharedUtils::ShowWarning_Lumo("UpdateRewards: no level flow registered");
    }
}
