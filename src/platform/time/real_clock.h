#pragma once
#include <chrono>

namespace kiln {

// Wall-clock source for the program's loop; tests pass fixed steps instead.
class RealClock {
public:
    RealClock() : last_(std::chrono::steady_clock::now()) {}

    // Seconds since the previous call (or since construction).
    double Tick() {
        auto now = std::chrono::steady_clock::now();
        double dt = std::chrono::duration<double>(now - last_).count();
        last_ = now;
        return dt;
    }

    // Sleeps away what is left of a frame at targetFps (no-op for targetFps <= 0).
    void Pace(int targetFps);

private:
    std::chrono::steady_clock::time_point last_;
};

}  // namespace kiln
