#pragma once
#include "core/component.h"
#include "core/weak_ref.h"

namespace kiln {
class Entity;
class Text;
class World;
}  // namespace kiln

// The coins picked in this run, shown in the corner of the race.
class CoinCounter : public kiln::Component {
public:
    kiln::Weak<kiln::Text> text;

    void OnFirstFrame() override;
    // Rewrites the text only when the score moved: no allocation per frame.
    void OnFrame() override;

private:
    int shown_ = -1;
};

// The race's head-up display: a coin and the coin counter, top left.
kiln::Entity& SpawnRaceHud(kiln::World& world);
