#include "framework/game_manager.h"

#include <memory>

#include "core/world.h"
#include "framework/fade_system.h"
#include "framework/lumo_save_system.h"
#include "framework/save_data.h"
#include "framework/shared_utils.h"
#include "mediation/vantor.h"
#include "menus/lumo_gameplay.h"

#include "framework/lumo_sfx_controller.h"

using Ostrel::Shared::SharedUtils;

namespace {
std::unique_ptr<GameManager>& Session() {
    static std::unique_ptr<GameManager> session;
    return session;
}

Lumo_GamePlay* LiveLevelFlow(const kiln::Weak<Lumo_GamePlay>& gc) {
    Lumo_GamePlay* flow = gc.get();
    return flow && !flow->destroyed() ? flow : nullptr;
}
}  // namespace

GameManager& GameManager::Instance() {
    auto& session = Session();
    if (!session) session.reset(new GameManager());
    return *session;
}

void GameManager::ResetForTests() {
    Session().reset();
}

GameManager::GameManager() {
    kiln::World* world = kiln::World::Current();
    if (!world) return;
    world->Create("FadeSystem").Add<FadeSystem>();
    if (world->Find<Vantor>(true)) return;
    world->Create("Vantor").Add<Vantor>();
}

void GameManager::InitializeGame() {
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

void GameManager::InitializeGC() {
    GC.reset();
    kiln::World* world = kiln::World::Current();
    if (!world) return;
    if (Lumo_GamePlay* flow = world->Find<Lumo_GamePlay>()) GC = flow->weak<Lumo_GamePlay>();
}

void GameManager::StartCounterComplete() {
    if (!OnStartCounterCompleted.empty()) OnStartCounterCompleted.Raise();
}

void GameManager::UpdateScore(int ScoreValue) {
    Score += ScoreValue;
    if (Lumo_GamePlay* flow = LiveLevelFlow(GC)) {
        flow->UpdateScore();
    } else {
        SharedUtils::ShowWarning_Lumo("UpdateScore: no level flow registered");
    }
}

void GameManager::GameWin() {
    if (Lumo_GamePlay* flow = LiveLevelFlow(GC)) {
        flow->GameWin();
    } else {
        SharedUtils::ShowWarning_Lumo("GameWin: no level flow registered");
    }
}

void GameManager::GameLoose() {
    if (Lumo_GamePlay* flow = LiveLevelFlow(GC)) {
        flow->GameLoose();
    } else {
        SharedUtils::ShowWarning_Lumo("GameLoose: no level flow registered");
    }
}

void GameManager::UpdateRewards(int RewardAmount) {
    if (Lumo_GamePlay* flow = LiveLevelFlow(GC)) {
        flow->OverrideRewardsValue(RewardAmount);
    } else {
        SharedUtils::ShowWarning_Lumo("UpdateRewards: no level flow registered");
    }
}
