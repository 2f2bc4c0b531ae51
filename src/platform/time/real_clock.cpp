/*
 * Sleeps out what remains of the frame begun at the last Tick, leaving last_ alone so the next
 * Tick counts the sleep.
 */
#include "time/real_clock.h"

#include <thread>

namespace kiln {

void RealClock::Pace(int targetFps) {
    if (targetFps <= 0) return;
    auto frame = std::chrono::duration<double>(1.0 / targetFps);
    auto elapsed = std::chrono::steady_clock::now() - last_;
    if (elapsed < frame) std::this_thread::sleep_for(frame - elapsed);
}

}  // namespace kiln
