#pragma once
#include <cstdint>

#include "core/world.h"
#include "net/http_client.h"
#include "physics/physics_world.h"
#include "race/race_tally.h"

class BallManager;
class TouchSource;

// Starts a race as the main menu's play action does: the player's racer with
// its saved base speed, then the racers (the rivals' second pass follows on
// the next frame).
void LetRacersGo(BallManager& player);

// One race, ready to run: a world with physics and the "GamePlay" scene
// loaded, the player's racer waiting at the start. The save record must be
// in place (GameManager::InitializeGame) before it is built: the track length
// comes from its Level. The window, the headless run and tests share it.
class RaceSession {
public:
    explicit RaceSession(uint64_t seed);
    RaceSession(const RaceSession&) = delete;
    RaceSession& operator=(const RaceSession&) = delete;

    kiln::World& world() { return world_; }
    kiln::PhysicsWorld& physics() { return physics_; }
    BallManager* player() const;
    const RaceTally& tally() const { return tally_; }

    // Where the player's touch comes from; null: never touching.
    void SetTouchSource(TouchSource* source);
    // Puts the scripted touch policy on the player's racer.
    void EnableAutoplay();
    // LetRacersGo with this race's player.
    void StartPlayer();
    // The player has landed in the zone (distance written) or crashed.
    bool finished() const;
    // After the scene was loaded again (the restart key), takes the new
    // player's racer with the same touch; true when it did. The caller starts
    // it after its first frame.
    bool AdoptReloadedPlayer();

private:
    bool BindPlayer();

    kiln::World world_;
    kiln::PhysicsWorld physics_{world_};
    // Polled by the world's frame loop; goes before the world does.
    kiln::HttpClient http_;
    RaceTally tally_;
    kiln::Weak<BallManager> player_;
    TouchSource* touchSource_ = nullptr;
    bool autoplay_ = false;
};
