#pragma once
#include <string_view>

#include "core/component.h"
#include "core/weak_ref.h"

namespace kiln {
class CanvasGroup;
}  // namespace kiln

// On the fader overlay: reports that a fade-out has covered the screen.
class FadeEvents : public kiln::Component {
public:
    // Raises FadeSystem::Instance->OnSceneLoaded when it has callbacks.
    void OnFadeCompleted();
};

// The fader's animation: "FadeOut" covers the screen, "FadeIn" uncovers it,
// each over FadeSeconds of real time (a paused game still fades). At full
// cover it calls the FadeEvents of its object. While it covers any part of
// the screen it swallows touches.
class FaderAnimation : public kiln::Component {
public:
    float FadeSeconds = 0.3f;
    kiln::Weak<kiln::CanvasGroup> group;

    void SetTrigger(std::string_view trigger);
    float alpha() const { return alpha_; }
    // True while a fade-out or fade-in is under way.
    bool moving() const { return target_ != alpha_; }

    void OnFrame() override;

private:
    void Apply();

    float alpha_ = 0.0f;
    float target_ = 0.0f;
    bool reportCover_ = false;
};
