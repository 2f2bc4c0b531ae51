#pragma once

// The vibration switch of the menus. vibrationEnabled mirrors the stored
// preference "Vibration_Mode" and is read by the race before it vibrates.
class VibrationButton {
public:
    static inline bool vibrationEnabled = true;
};
