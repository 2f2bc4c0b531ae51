#pragma once
#include "core/component.h"
#include "core/weak_ref.h"

class BallManager;

// Feeds the race scene's score counters from the player's race: a race that
// starts counts one game, the race's score is the player's landing distance
// in feet (best and lifetime scores follow), and the end of the race (a
// landing or a crash) runs the game-over step. Each perfect or smooth landing
// of the player gives one special point (announced by the racer itself).
class RaceScoreFeed final : public kiln::Component {
public:
    static inline RaceScoreFeed* instance = nullptr;

    void OnCreate() override { instance = this; }
    void OnFrame() override;
    void OnDestroyed() override {
        if (instance == this) instance = nullptr;
    }

    bool started() const { return started_; }
    bool ended() const { return ended_; }

private:
    BallManager* Player();

    kiln::Weak<BallManager> player_;
    bool started_ = false;
    bool ended_ = false;
};
