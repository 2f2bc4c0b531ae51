#pragma once
#include "core/component.h"

// The hub the race scene announces its template game events through.
class GameEventsCollection final : public kiln::Component {
public:
    static inline GameEventsCollection* instance = nullptr;

    bool gameStarted = false;

    void OnCreate() override;
    void OnFrame() override;
    void OnDestroyed() override;

    void StartGame();
    void IncreasePoint(int val);
    void GetSpecialPoints(int value);
    void GameOver();
};
