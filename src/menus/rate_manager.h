#pragma once
#include <string>

#include "core/component.h"

// Holds the store pages of the game; the rate button opens one.
class RateManager : public kiln::Component {
public:
    static inline RateManager* instance = nullptr;

    std::string androidAppStoreUrl;
    std::string iOSAppStoreUrl;

    void OnCreate() override { instance = this; }
    void OnDestroyed() override {
        if (instance == this) instance = nullptr;
    }

    void rateGame();
};
