/*
 * A seedable 64-bit Mersenne Twister behind inclusive int and float ranges, so one seed and one
 * order of calls give the same numbers within a build.
 */
#pragma once
#include <cstdint>
#include <random>

namespace kiln {

// Seeded randomness of the game. Ranges include both ends.
class Random {
public:
    explicit Random(uint64_t seed = 1) : engine_(seed) {}
    void Seed(uint64_t seed) { engine_.seed(seed); }
    int Range(int from, int to) {
        if (to < from) return from;
        return std::uniform_int_distribution<int>(from, to)(engine_);
    }
    float Range(float from, float to) {
        // Negated so that a NaN bound also returns from.
        if (!(to > from)) return from;
        float t = static_cast<float>(engine_() - engine_.min()) / static_cast<float>(engine_.max() - engine_.min());
        return from + (to - from) * t;
    }
    float Value() { return Range(0.0f, 1.0f); }

private:
    std::mt19937_64 engine_;
};

}  // namespace kiln
