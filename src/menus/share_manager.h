#pragma once
#include <string>

#include "core/component.h"

// Holds the share text; sharing itself is the main menu's job.
class ShareManager : public kiln::Component {
public:
    static inline ShareManager* instance = nullptr;

    std::string shareMessage;

    void OnCreate() override { instance = this; }
    void OnDestroyed() override {
        if (instance == this) instance = nullptr;
    }

    void share() {}
};
