#pragma once
#include <functional>

#include "core/component.h"

namespace kiln {
class World;
}

// Writes the game's preference store to its file soon after it changes, so a
// crash or a killed app loses at most about a second of switches and
// counters: at most once per interval of real time while changes wait (a
// race under way waits for its end), at once when the app loses the focus,
// and when the object goes (exit).
class PreferenceAutosave final : public kiln::Component {
public:
    static constexpr double kIntervalSeconds = 1.0;

    void OnFrame() override;
    void OnAppPaused(bool paused) override;
    void OnDestroyed() override;

    // Saves now if anything waits; true when nothing is left unsaved.
    bool SaveNow();
    // Measures the interval on clock (seconds) instead of the world's
    // unscaled time, from now on: a headless race's world clock runs far
    // faster than real time, and would save every few milliseconds.
    void UseClock(std::function<double()> clock);
    int saveCount() const { return saves_; }

private:
    double Now() const;

    std::function<double()> clock_;
    double lastSaveAt_ = -kIntervalSeconds;
    bool firstFrameDone_ = false;
    int saves_ = 0;
};

// The world's autosave, kept across scenes; made on first call.
PreferenceAutosave& InstallPreferenceAutosave(kiln::World& world);
