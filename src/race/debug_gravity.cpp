/*
 * Copies a slider's value into the racer's minYValue every frame.
 */
#include "race/debug_gravity.h"

#include "race/ball_manager.h"
#include "race/debug_number_text.h"
#include "ui/slider.h"
#include "ui/text.h"

void DebugGravity::OnFrame() {
    BallManager* bm = BM.get();
    const kiln::Slider* slider = MinY.get();
    if (!bm || !slider) return;
    bm->minYValue = slider->value();
    // The text is rebuilt only when the value moves.
    if (shownOnce_ && shown_ == bm->minYValue) return;
    shown_ = bm->minYValue;
    // Lets the first value through even when it equals the 0 that shown_ starts with.
    shownOnce_ = true;
    if (kiln::Text* t = minYValue.get()) t->SetText(FloatText(shown_));
}
