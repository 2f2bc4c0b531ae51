#pragma once
#include "core/component.h"
#include "core/entity.h"
#include "render/color.h"
#include "render/sprite.h"

// The horizontal bonus lines across the sky. The top and sky lines are
// invisible markers; the bottom line fades in and out.
class BonusLinesManager : public kiln::Component {
public:
    static constexpr float kBottomLineFadeSeconds = 0.5f;

    static inline BonusLinesManager* instance = nullptr;

    kiln::Weak<kiln::Entity> topLine;
    kiln::Weak<kiln::Entity> skyLine;
    kiln::Weak<kiln::Sprite> bottomLineSprite;
    // The bottom line's colour as the scene set it, and the same at alpha 0.
    kiln::Color bottomLineSpriteStartColor{1.0f};
    kiln::Color bottomLineFadeColor{1.0f, 1.0f, 1.0f, 0.0f};

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroyed() override;

    // true fades the bottom line in, false out, over half a second.
    void FadeBottomLine(bool inOut);
    void TakeBottomLine();
    void TakeTopLine();
    void TakeSkyLine();

private:
    kiln::Routine Fade(kiln::Color from, kiln::Color to);
};
