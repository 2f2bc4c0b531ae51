#pragma once
#include <memory>
#include <string>

#include "core/component.h"
#include "core/weak_ref.h"
#include "framework/lumo_enums.h"

namespace kiln {
class Entity;
class Image;
struct SceneLoad;
}  // namespace kiln

// The framework's loading scene. On its first frame it asks for its
// placement's ad and the native house ad, shows the bar or the icon, and
// after DelayTime seconds of game time loads GameManager.NextSceneToLoad
// with activation held back. The fill follows the load; once it is nearly
// full the music switches (for "GamePlay"), the ads go, the screen fades out
// and in, and a second later the loaded scene takes over.
class Lumo_LoadingScreen : public kiln::Component {
public:
    enum class LoadingTypes : int { Bar = 0, Icon = 1 };

    float DelayTime = 3.0f;
    LoadingTypes LoadingType = LoadingTypes::Bar;
    kiln::Weak<kiln::Entity> LoadingBar;
    kiln::Weak<kiln::Image> LoadingBarFill;
    kiln::Weak<kiln::Entity> LoadingIcon;
    // The running load; none before loading starts.
    std::shared_ptr<kiln::SceneLoad> Async;
    // The activation sequence has been started.
    bool LevelLoadComplete = false;

    // Where a NextSceneToLoad that names no scene goes instead, so the
    // player is not left on this screen.
    static constexpr const char* kFallbackScene = "GamePlay";

    void OnFirstFrame() override;
    void OnFrame() override;

    // The fill shown (also kept without a fill image).
    float fill() const;

private:
    void SetFill(float amount);
    void SetupDisplay();
    kiln::Routine LoadSequence();
    kiln::Routine ActivationSequence();
    void LeaveForFallback(Ostrel::Lumo::Scenes scene);

    float fill_ = 0.0f;
};
