/*
 * Shows the run's coins in the corner and, once the racer has landed, sends a burst of coins from
 * it to that counter. CoinCounter copies GameManager's Score into the text when it changes.
 * LandingCoinBurst waits for the racer's Landed flag, switches on the CoinCounterAnchor, spawns
 * the burst aimed at it and asks Messages for the points message. The anchor links the two spaces:
 * the coins fly in the world, the counter lies on the canvas.
 */
#include "game/race_hud.h"

#include <algorithm>
#include <string>

#include "core/entity.h"
#include "core/world.h"
#include "framework/game_manager.h"
#include "framework/lumo_sfx_controller.h"
#include "game/world_templates.h"
#include "race/ball_manager.h"
#include "race/messages.h"
#include "render/camera.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/rect_transform.h"
#include "ui/text.h"

namespace {

// Anchor and pivot are both the top left corner, so offsets downwards are negative: {24, -20} with
// size 44 covers 24 to 68 across and 20 to 64 down.
kiln::RectTransform& TopLeft(kiln::Entity& e, glm::vec2 at, glm::vec2 size) {
    auto& rt = e.Add<kiln::RectTransform>();
    rt.anchorMin = rt.anchorMax = {0.0f, 1.0f};
    rt.pivot = {0.0f, 1.0f};
    rt.anchoredPosition = at;
    rt.sizeDelta = size;
    return rt;
}

// The counter's coin icon on the 1280x720 reference canvas, from the bottom left.
constexpr glm::vec2 kReferenceScreen{1280.0f, 720.0f};
// The centre of the icon placed in SpawnRaceHud: 24 + 22 = 46 across, 20 + 22 = 42 down. Move the
// icon or resize it and this must follow.
constexpr glm::vec2 kCounterIconOnScreen{46.0f, 720.0f - 42.0f};
constexpr int kFewestBurstCoins = 3;
constexpr int kMostBurstCoins = 12;

}  // namespace

void CoinCounterAnchor::OnAfterFrame() {
    if (kiln::Camera* cam = kiln::Camera::Main(world())) {
        entity().transform().SetPosition(cam->ScreenToWorld(kCounterIconOnScreen, kReferenceScreen));
    }
}

void LandingCoinBurst::OnFrame() {
    BallManager* racer = player.get();
    if (burst_ || !racer || !racer->Landed) return;
    // Landed may stay true for many frames; this latch keeps it to one burst.
    burst_ = true;
    if (kiln::Entity* target = counter.get()) {
        if (auto* anchor = target->Get<CoinCounterAnchor>()) anchor->SetEnabled(true);
    }
    // A score of 0 still bursts 3 coins and 40 bursts 12, while the points message below gets the
    // real score.
    const int coins = std::clamp(GameManager::Instance().Score, kFewestBurstCoins, kMostBurstCoins);
    kiln::Weak<kiln::AudioSource> source;
    std::shared_ptr<kiln::AudioClip> clip;
    // Without a controller the source and clip stay empty and the burst is spawned all the same.
    if (Lumo_SFXController* sfx = Lumo_SFXController::Instance) {
        source = sfx->SFXAudioSource;
        clip = sfx->CoinPick;
    }
    kiln::Entity& b = world().Spawn(world_templates::CoinBurst(coins, counter, source, clip));
    b.transform().SetPosition(racer->entity().transform().position());
    // The coins the burst carries to the counter: what the run picked.
    if (Messages::instance) Messages::instance->TriggerPointMessage(GameManager::Instance().Score);
}

void CoinCounter::OnFirstFrame() {
    // No score of 0 or more equals -1, so the first OnFrame writes the text even at 0.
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
    // Wide enough for five digits, short of the level display beside it.
    TopLeft(count, {78.0f, -18.0f}, {120.0f, 48.0f});
    auto& text = count.Add<kiln::Text>();
    text.fontSize = 36;
    text.align = kiln::TextAlign::Left;
    text.color = kiln::Color(1.0f, 1.0f, 1.0f, 1.0f);
    text.SetText("0");
    hud.Add<CoinCounter>().text = text.weak<kiln::Text>();

    kiln::Entity& anchor = world.Create("CoinCounterAnchor");
    anchor.Add<CoinCounterAnchor>().SetEnabled(false);
    // The racer must be spawned before the HUD. Without it the counter still works, but there is
    // no burst.
    if (kiln::Entity* racer = world.FindWithTag("Player")) {
        if (auto* bm = racer->Get<BallManager>()) {
            auto& burst = hud.Add<LandingCoinBurst>();
            burst.player = bm->weak<BallManager>();
            burst.counter = anchor.weak();
        }
    }
    return hud;
}
