#pragma once
#include <string>
#include <vector>

#include "core/component.h"
#include "core/weak_ref.h"

namespace kiln {
class Toggle;
}  // namespace kiln

// The main menu's settings panel: sound and haptics toggles, saved or
// discarded. Closing it any other way discards the preview too.
class Lumo_GameSettings : public kiln::Component {
public:
    kiln::Weak<kiln::Toggle> SoundToggle;
    kiln::Weak<kiln::Toggle> HapticToggle;

    void LoadStoredValues();
    void SetSoundToggle();
    void SetHapticsToggle();
    void SaveSettings();
    void DiscardSettings();
    void SetMusicVolume() {}
    void SetSFXVolume() {}

    void OnEnable() override;
    void OnDisable() override;

private:
    void Hide();
    void DiscardPreview();
    bool previewing_ = false;
    bool hapticsAtOpen_ = true;
};

// The leaderboard access point: collects the configured leaderboard ids.
// Opening shows the device's leaderboard list; the score operations have
// no service behind them.
class Lumo_LeaderboardManager : public kiln::Component {
public:
    static inline Lumo_LeaderboardManager* Instance = nullptr;

    int MaxResults = 20;
    std::vector<std::string> m_leaderboardGIDList;
    std::string m_curLeaderboardGID;

    // The configured leaderboards, in order.
    static inline std::vector<std::string> ConfiguredLeaderboards;

    void ExtractGID() { m_leaderboardGIDList = ConfiguredLeaderboards; }
    void StartLeaderboard() {}
    void AuthenticateUser() {}
    void ReportScoreWithGlobalID(int) {}
    void OpenLeaderboard();
    void UpdateLeaderboardScore(int) {}
    void* CreateLeaderboardWithGlobalID(const std::string&) { return nullptr; }

    // A world torn down without removal hooks must not leave the pointer behind.
    ~Lumo_LeaderboardManager() override {
        if (Instance == this) Instance = nullptr;
    }
    void OnCreate() override;
    void OnDestroyed() override;
};
