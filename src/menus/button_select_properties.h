#pragma once
#include <string>

#include "core/component.h"
#include "race/scene_object_template.h"

// An item of the item menus (a ball, a ground or a world) with its unlock
// condition, counted from the player's lifetime counters.
class ButtonSelectProperties : public kiln::Component {
public:
    enum class CostType : int { landing = 0, games = 1, score = 2, lifetimescore = 3, nothing = 4 };

    std::string spriteForButtons;  // texture shown on the item's button
    CostType costType = CostType::nothing;
    int price = 0;
    std::string infoMessage;
    bool isUnlocked = false;
    // What choosing the item puts into the race: the ball or world template
    // (a ground item carries a Grounds component on its entity instead).
    SceneObjectTemplate item;

    // Computes infoMessage and isUnlocked. An item unlocked once stays
    // unlocked: spending special points in the shop must not take it back.
    void CalculateMessage();

    // The preference key that records unlocked items (names, each followed by ",").
    static constexpr const char* kUnlockedItemsKey = "UNLOCKEDITEMS";
    static bool RecordedUnlocked(const std::string& name);
    static void RecordUnlocked(const std::string& name);
};
