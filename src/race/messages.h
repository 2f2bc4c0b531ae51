#pragma once
#include "core/component.h"
#include "render/animation.h"
#include "ui/text.h"

// The three pop-up texts of the race screen: landing grade, points and sky
// height. Passive: other parts of the race call it.
class Messages : public kiln::Component {
public:
    static inline Messages* instance = nullptr;

    kiln::Weak<kiln::Text> landingMessage;
    kiln::Weak<kiln::Text> pointMessage;
    kiln::Weak<kiln::Text> skyMessage;
    // The animation on each text's object, taken on the first frame.
    kiln::Weak<kiln::Animation> landingMessageAnimation;
    kiln::Weak<kiln::Animation> pointMessageAnimation;
    kiln::Weak<kiln::Animation> skyMessageAnimation;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroyed() override;

    // value: the landing grade code (4 perfect, 2 smooth; others show nothing).
    void TriggerLandingMessage(int value);
    void TriggerPointMessage(int value);
    // type 1: first sky line, type 2: the higher one. Always replays from the top.
    void TriggerSkyMessage(int value, int type);
};
