#pragma once
#include <cstdint>
#include <functional>

#include "core/world.h"
#include "physics/physics_world.h"
#include "race/race_tally.h"

class BallManager;
class TouchSource;

// The shipped route in one world: the splash scene, then "GamePlay" with
// its menus, reloaded after each race. The player's racer of every loaded
// race gets the route's touch (the pointer, or the autoplay policy) and its
// tally. With menu autoplay on, the route also clicks the menus by itself:
// Play on the main menu, and the main-menu button once a race's dialogue
// has settled.
class GameRoute {
public:
    explicit GameRoute(uint64_t seed);
    GameRoute(const GameRoute&) = delete;
    GameRoute& operator=(const GameRoute&) = delete;

    kiln::World& world() { return world_; }
    // Where the player's touch comes from; null with autoplay or never touching.
    void SetTouchSource(TouchSource* source) { touchSource_ = source; }
    // The autoplay policy touches in races.
    void EnableRaceAutoplay() { raceAutoplay_ = true; }
    // Menus are clicked by the route; each settled race is reported.
    // At most races rounds are started; 0: no limit.
    void EnableMenuAutoplay(int races = 0) {
        menuAutoplay_ = true;
        raceLimit_ = races;
    }
    // Called once per race when its outcome and progress are in the save.
    std::function<void(GameRoute&)> onRaceSettled;

    BallManager* player() const { return player_.get(); }
    const RaceTally& tally() const { return tally_; }
    int racesSettled() const { return racesSettled_; }
    double raceStartedAt() const { return raceStartedAt_; }

    // Ticks the privacy policy and accepts, when the consent dialog is open.
    void AnswerConsent();
    // Loop step of the owner, after every frame.
    void AfterFrame();

private:
    void BindPlayer();
    void DriveMenus();

    kiln::World world_;
    kiln::PhysicsWorld physics_{world_};
    RaceTally tally_;
    kiln::Weak<BallManager> player_;
    TouchSource* touchSource_ = nullptr;
    bool raceAutoplay_ = false;
    bool menuAutoplay_ = false;
    bool reported_ = false;
    int racesSettled_ = 0;
    int raceLimit_ = 0;
    double settledAt_ = -1.0;
    double raceStartedAt_ = 0.0;
};
