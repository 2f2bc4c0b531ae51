#pragma once
#include <array>
#include <cstddef>

namespace kiln {

enum class HapticKind { MediumImpact, Success, Failure, Vibrate };

// The device's touch feedback. A desktop has no vibration motor, so each
// pulse is written to the log ("haptics: <kind>"); when a game controller is
// connected (window runs) it also rumbles. Counts of the pulses played let
// tests and the headless run see what the game asked for.
class Haptics {
  public:
    static void MediumImpact() { Play(HapticKind::MediumImpact); }
    static void Success() { Play(HapticKind::Success); }
    static void Failure() { Play(HapticKind::Failure); }
    // The device's plain vibration.
    static void Vibrate() { Play(HapticKind::Vibrate); }
    static void Play(HapticKind kind);

    static int playedCount(HapticKind kind) { return counts_[static_cast<std::size_t>(kind)]; }
    static int totalPlayed();
    static void ResetCounts() { counts_ = {}; }

    // "medium impact", "success", "failure", "vibrate".
    static const char* Name(HapticKind kind);

  private:
    static inline std::array<int, 4> counts_{};
};

}  // namespace kiln
