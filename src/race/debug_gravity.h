#pragma once
#include "core/component.h"
#include "core/weak_ref.h"

namespace kiln {
class Slider;
class Text;
}  // namespace kiln
class BallManager;

// Developer panel: a slider for a racer's lowest vertical velocity while
// touching in the air, with a read-out.
class DebugGravity : public kiln::Component {
public:
    kiln::Weak<kiln::Slider> MinY;
    kiln::Weak<kiln::Text> minYValue;
    kiln::Weak<BallManager> BM;

    void OnFrame() override;

private:
    float shown_ = 0.0f;
    bool shownOnce_ = false;
};
