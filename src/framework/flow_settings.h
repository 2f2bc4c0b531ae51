#pragma once
// The framework settings the scene flow and the menus read. Until the
// settings asset is part of the build these answer with its shipped defaults.
#include <optional>
#include <string>

#include "framework/shared_enums.h"

namespace FlowSettings {
inline bool EnableFadeTransition() { return true; }
inline float GetDefaultTimeScale() { return 1.0f; }
inline float GetPauseTimeScale() { return 0.01f; }
inline bool GetLockPlayers() { return true; }
inline void SetTotalPlayers(int) {}
inline Ostrel::Shared::Platforms GetPlatform() { return Ostrel::Shared::Platforms::Google; }
inline std::optional<std::string> GetRateUsURL() { return std::string("Not Fetched"); }
inline std::optional<std::string> GetMoreGamesURL() { return std::string("Not Fetched"); }
inline std::string GetFacebookURL() { return "Not Fetched"; }
inline std::string GetYoutubeURL() { return "Not Fetched"; }
}  // namespace FlowSettings
