#include "race/race_score_feed.h"

#include "core/entity.h"
#include "core/world.h"
#include "framework/game_manager.h"
#include "menus/gui_manager.h"
#include "physics/body.h"
#include "race/ball_manager.h"
#include "race/game_events_collection.h"
#include "race/pemble_game_manager.h"

BallManager* RaceScoreFeed::Player() {
    if (BallManager* bm = player_.get()) return bm;
    kiln::Entity* e = world().FindWithTag("Player");
    BallManager* bm = e ? e->Get<BallManager>() : nullptr;
    if (bm) player_ = bm->weak<BallManager>();
    return bm;
}

void RaceScoreFeed::OnFrame() {
    if (ended_) return;
    BallManager* bm = Player();
    if (!bm || !bm->rigid) return;
    PembleGameManager* game = PembleGameManager::instance;
    if (!started_) {
        // The racers are let go: the race has begun.
        if (!bm->rigid->simulated() || bm->Landed || bm->dead) return;
        started_ = true;
        // A start through the template menu's play has counted the game already.
        if (game && game->gameState != PembleGameManager::GameState::game) game->StartGame();
        return;
    }
    GameEventsCollection* events = GameEventsCollection::instance;
    if (bm->Landed && !bm->rigid->simulated()) {
        // The landing routine has written the distance (feet) by now.
        ended_ = true;
        if (events) {
            events->IncreasePoint(GameManager::Instance().distanceCovered);
            events->GameOver();
        }
    } else if (bm->dead) {
        ended_ = true;
        // A crash first offers the one more chance of the game.
        if (game && !game->oneMoreChanceUsed && GUIManager::instance && GUIManager::instance->oneMoreChanceGUI) {
            GUIManager::instance->ShowOneMoreChanceGUI();
        } else if (events) {
            events->GameOver();
        }
    }
}
