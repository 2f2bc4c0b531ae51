/*
 * Copies a racer's acceleration and maxXVelocity into two input fields on the first frame, and
 * parses each field's text back when its handler is called.
 */
#include "race/accel_value.h"

#include "race/ball_manager.h"
#include "race/debug_number_text.h"
#include "ui/input_field.h"

void AccelValue::OnFirstFrame() {
    BallManager* bm = BM.get();
    if (!bm) return;
    // Filled without notifying, as the edit events lead back to the setters below.
    if (kiln::InputField* f = Value.get()) f->SetTextWithoutNotify(FloatText(bm->acceleration));
    if (kiln::InputField* f = YValue.get()) f->SetTextWithoutNotify(FloatText(bm->maxXVelocity));
}

void AccelValue::SetAccelValue() {
    BallManager* bm = BM.get();
    const kiln::InputField* f = Value.get();
    if (bm && f) ParseFloatText(f->text(), bm->acceleration);
}

void AccelValue::SetYValue() {
    BallManager* bm = BM.get();
    const kiln::InputField* f = YValue.get();
    if (bm && f) ParseFloatText(f->text(), bm->maxXVelocity);
}
