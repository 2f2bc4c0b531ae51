#include "game/race_hud.h"

#include <string>

#include "core/entity.h"
#include "core/world.h"
#include "framework/game_manager.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/rect_transform.h"
#include "ui/text.h"

namespace {

kiln::RectTransform& TopLeft(kiln::Entity& e, glm::vec2 at, glm::vec2 size) {
    auto& rt = e.Add<kiln::RectTransform>();
    rt.anchorMin = rt.anchorMax = {0.0f, 1.0f};
    rt.pivot = {0.0f, 1.0f};
    rt.anchoredPosition = at;
    rt.sizeDelta = size;
    return rt;
}

}  // namespace

void CoinCounter::OnFirstFrame() {
    shown_ = -1;
}

void CoinCounter::OnFrame() {
    const int score = GameManager::Instance().Score;
    if (score == shown_) return;
    if (kiln::Text* t = text.get()) t->SetText(std::to_string(score));
    shown_ = score;
}

kiln::Entity& SpawnRaceHud(kiln::World& world) {
    kiln::Entity& hud = world.Create("RaceHud");
    auto& canvas = hud.Add<kiln::Canvas>();
    canvas.referenceResolution = {1280.0f, 720.0f};
    canvas.sortingOrder = 10;
    hud.Add<kiln::RectTransform>();

    kiln::Entity& coin = world.Create("CoinIcon", &hud.transform());
    TopLeft(coin, {24.0f, -20.0f}, {44.0f, 44.0f});
    auto& icon = coin.Add<kiln::Image>();
    icon.texture = "coin";
    icon.raycastTarget = false;

    kiln::Entity& count = world.Create("CoinCount", &hud.transform());
    TopLeft(count, {78.0f, -18.0f}, {200.0f, 48.0f});
    auto& text = count.Add<kiln::Text>();
    text.fontSize = 36;
    text.align = kiln::TextAlign::Left;
    text.color = kiln::Color(1.0f, 1.0f, 1.0f, 1.0f);
    text.SetText("0");
    hud.Add<CoinCounter>().text = text.weak<kiln::Text>();
    return hud;
}
