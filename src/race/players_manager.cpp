#include "race/players_manager.h"

#include <algorithm>

void PlayersManager::OnCreate() {
    if (!Instance) Instance = this;
}

void PlayersManager::OnDestroyed() {
    if (Instance == this) Instance = nullptr;
}

void PlayersManager::AddToList(kiln::Entity& player) { Players.push_back(player.weak()); }

void PlayersManager::Record(const std::string& name, float distance) {
    if (Result.size() >= kMaxResults) return;
    Result.push_back({name, distance});
    std::stable_sort(Result.begin(), Result.end(),
                     [](const EndResult& a, const EndResult& b) { return a.Distance > b.Distance; });
}

float PlayersManager::GetLandDistance(const glm::vec3& playerPos, const std::string& name) {
    const float d = (glm::distance(LandStartPoint, playerPos) * kFeetPerMetre + 100.0f) * 2.0f;
    if (GameEnded) return d;
    Record(name, d);
    CompileResult();
    return d;
}

void PlayersManager::CompileFakeResult() {
    GameEnded = true;
    CleanUpList();
    const float best = Result.empty() ? 0.0f : Result.front().Distance;
    for (const auto& player : Players) {
        kiln::Entity* e = player.get();
        if (!e) continue;
        const float x = world().random().Range(best - 200.0f, best);
        const bool listed = std::any_of(Result.begin(), Result.end(),
                                        [&](const EndResult& r) { return r.Name == e->name(); });
        if (!listed) Record(e->name(), x);
        CompileResult();
    }
}

void PlayersManager::CompileResult() {
    CleanUpList();
    // The rows of the standings list are drawn by the standings screen.
}

void PlayersManager::CleanUpList() {
    std::erase_if(Players, [](const kiln::Weak<kiln::Entity>& p) { return !p; });
}
