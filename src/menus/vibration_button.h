#pragma once
#include <string>
#include <vector>

#include "core/component.h"
#include "ui/image.h"

// The vibration switch of the menus. vibrationEnabled mirrors the stored
// preference "Vibration_Mode" and is read by the race before it vibrates.
class VibrationButton : public kiln::Component {
public:
    static inline VibrationButton* instance = nullptr;

    std::string SavedVibrationPrefKey = "Vibration_Mode";
    // Shared by the whole process; on until the preference says otherwise.
    static inline bool vibrationEnabled = true;
    kiln::Weak<kiln::Image> buttonImage;
    // Textures of the button: index 0 while on, index 1 while off.
    std::vector<std::string> vibrationSprites;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDestroyed() override;

    // Bound to the button: flips the switch, stores it, and vibrates once
    // when it comes on so the player feels what was switched.
    void ToggleVibrationMode();
};
