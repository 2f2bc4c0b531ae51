#pragma once
#include "core/component.h"
#include "ui/text.h"

// A like-us button whose text pulses; it hides itself once the page is
// marked as liked.
class LikeUsButton : public kiln::Component {
public:
    kiln::Weak<kiln::Text> descriptionText;
    // Scale units per second, on each axis.
    float animationVelocity = 0.5f;
    bool useText = true;

    void OnFirstFrame() override;
    void OnFrame() override;

private:
    kiln::Routine Pulse();
};
