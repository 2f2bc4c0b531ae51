#pragma once
#include "core/component.h"
#include "core/weak_ref.h"

namespace kiln {
class InputField;
}
class BallManager;

// Developer panel: edits a racer's drive factor and top horizontal speed.
class AccelValue : public kiln::Component {
public:
    kiln::Weak<kiln::InputField> Value;
    kiln::Weak<kiln::InputField> YValue;
    kiln::Weak<BallManager> BM;

    void OnFirstFrame() override;
    // Bound to the fields' edit events. A text that is not a number leaves
    // the racer's value as it was.
    void SetAccelValue();
    void SetYValue();
};
