/*
 * Builds a race world, finds the racer tagged "Player" and keeps only a weak handle to it, so the
 * methods that use the racer test the handle first. A scene reload leaves that handle empty;
 * AdoptReloadedPlayer then binds the new racer, zeroes the tally and score, and reapplies autoplay
 * or the stored touch source. Binding does not start the racer, which takes a separate StartPlayer
 * call.
 */
#include "game/race_session.h"

#include "core/entity.h"
#include "framework/game_manager.h"
#include "framework/save_data.h"
#include "game/autoplay_policy.h"
#include "game/race_scene.h"
#include "race/ball_manager.h"
#include "race/players_manager.h"

RaceSession::RaceSession(uint64_t seed) {
    // The run's score counts this race's coins only.
    GameManager::Instance().Score = 0;
    // Seeded before the load, so random draws made while the scene is built follow from the seed.
    world_.random().Seed(seed);
    world_.AddService(http_);
    RegisterRaceScene(world_);
    world_.LoadSceneNow("GamePlay");
    BindPlayer();
}

bool RaceSession::BindPlayer() {
    kiln::Entity* e = world_.FindWithTag("Player");
    auto* bm = e ? e->Get<BallManager>() : nullptr;
    if (!bm) return false;
    player_ = bm->weak<BallManager>();
    bm->tally = &tally_;
    return true;
}

bool RaceSession::AdoptReloadedPlayer() {
    if (player() || !BindPlayer()) return false;
    tally_ = RaceTally{};
    GameManager::Instance().Score = 0;
    if (autoplay_) {
        EnableAutoplay();
    } else {
        SetTouchSource(touchSource_);
    }
    return true;
}

BallManager* RaceSession::player() const { return player_.get(); }

void RaceSession::SetTouchSource(TouchSource* source) {
    touchSource_ = source;
    if (BallManager* bm = player()) bm->touchSource = source;
}

void RaceSession::EnableAutoplay() {
    // Remembered even without a player, so a later adoption still restores autoplay.
    autoplay_ = true;
    BallManager* bm = player();
    if (!bm) return;
    auto& policy = bm->entity().Add<AutoplayPolicy>();
    bm->touchSource = &policy;
}

void LetRacersGo(BallManager& player) {
    // Without a save record, a default-constructed one supplies the speed.
    player.IncreaseXSpeed(SaveData::Instance ? SaveData::Instance->PlayerBaseSpeed : SaveData{}.PlayerBaseSpeed);
    if (PlayersManager::Instance) {
        PlayersManager::Instance->EnablePlayers();
    } else {
        player.EnableMovement();
    }
}

void RaceSession::StartPlayer() {
    if (BallManager* bm = player()) LetRacersGo(*bm);
}

bool RaceSession::finished() const {
    BallManager* bm = player();
    // No player counts as finished, so a loop waiting for the end cannot hang.
    if (!bm) return true;
    // The landing is complete once its routine has stopped the body.
    return (bm->Landed && (!bm->rigid || !bm->rigid->simulated())) || bm->dead;
}
